#include "pgn/move_text_reader.h"

#include <array>
#include <span>

#include "pgn/move_record.h"
#include "pgn/move_token_scanner.h"

namespace quorvel {

namespace {

// Whether `byte` is one that the patterns' \s stands for: tab, line feed,
// form feed, carriage return or space.
constexpr bool IsWhitespace(char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r' && byte != '\v');
}

bool HoldsDotBeforeWhitespace(std::string_view text) {
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos;
       dot = text.find('.', dot + 1)) {
    if (dot + 1 < text.size() && IsWhitespace(text[dot + 1])) return true;
  }
  return false;
}

}  // namespace

const std::vector<TGroups>& TMoveTextReader::Read(std::string_view gameText,
                                                  std::size_t tagSectionEnd) {
  records_.clear();
  const std::string_view tagSection = gameText.substr(0, tagSectionEnd);
  if (HoldsDotBeforeWhitespace(tagSection)) SearchFullMoves(tagSection);
  AddTokenRecords(gameText.substr(tagSectionEnd));
  return records_;
}

void TMoveTextReader::SearchFullMoves(std::string_view text) {
  for (bool found = fullMoveSearch_.Search(text); found; found = fullMoveSearch_.SearchAgain()) {
    AddTokenRecords(fullMoveSearch_.MatchText(0));
  }
}

void TMoveTextReader::AddTokenRecords(std::string_view fullMoves) {
  for (TMoveTokenScanner tokens(fullMoves); tokens.Next();) {
    const std::string_view token = tokens.Token();
    // A move number with its dot; a move never ends in a dot.
    if (token.back() == '.') continue;
    const std::uint64_t key = tokens.Key();
    if (key == 0) {
      SearchToken(token);
    } else if (const auto known = cache_.Find(key)) {
      // One at a time: mostly there is one, where a range insert costs more.
      for (const TGroups& record : *known) records_.push_back(record);
    } else {
      const std::size_t first = records_.size();
      SearchToken(token);
      const auto found = std::span<const TGroups>(records_).subspan(first);
      if (found.size() <= TMoveRecordCache::kMaxRecords) cache_.Add(key, found);
    }
  }
}

void TMoveTextReader::SearchToken(std::string_view token) {
  std::array<std::string_view, kGroupCount> components;
  for (bool found = moveSearch_.Search(token); found; found = moveSearch_.SearchAgain()) {
    moveSearch_.MatchTexts(components);
    records_.push_back(TMoveRecord::FromComponents(components));
  }
}

}  // namespace quorvel
