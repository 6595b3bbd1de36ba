#include "pgn/scanners/move_splitter.h"

#include <array>
#include <span>

#include "pgn/game/move_record.h"
#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/move_tokenizer.h"
#include "pgn/scanners/termination_scanner.h"

namespace quorvel {

namespace {

bool HoldsDotBeforeWhitespace(std::string_view text) {
  for (std::size_t dot = text.find('.'); dot != std::string_view::npos;
       dot = text.find('.', dot + 1)) {
    if (dot + 1 < text.size() && IsPatternSpace(text[dot + 1])) return true;
  }
  return false;
}

}  // namespace

const std::vector<TGroups>& TMoveSplitter::Split(std::string_view gameText,
                                                 std::size_t tagSectionEnd) {
  const std::string_view tagSection = gameText.substr(0, tagSectionEnd);
  const bool tagSectionHoldsFullMoves = HoldsDotBeforeWhitespace(tagSection);
  if (!tagSectionHoldsFullMoves && Walked(gameText)) return records_;
  scanned_ = {};
  records_.clear();
  if (tagSectionHoldsFullMoves) SearchFullMoves(tagSection);
  AddTokenRecords(gameText.substr(tagSectionEnd));
  return records_;
}

std::size_t TMoveSplitter::ScanMoves(std::string_view text, std::size_t gameStart,
                                     std::size_t movesStart) {
  scanned_ = {};
  records_.clear();
  // The moves of the full move being read: -1 before the first full move,
  // 0 after a move number.
  int moves = -1;
  bool kept = true;
  std::size_t at = movesStart;
  for (;;) {
    const TTextToken token = TokenAt(text, at);
    // A token needs whitespace after it to be a move or a move number.
    const TTokenKind kind =
        token.end == text.size() ? TTokenKind::other : ScanToken(text, at, token);
    if (kind == TTokenKind::move && moves >= 0 && moves < 2) {
      ++moves;
    } else if (kind == TTokenKind::moveNumber && moves != 0) {
      moves = 0;
      // Once a full move, which adds at most four records.
      if (records_.size() > kMaxKeptRecords) {
        records_.clear();
        kept = false;
      }
    } else {
      break;
    }
    at = SpaceEnd(text, token.end);
  }
  const std::string_view marker = moves > 0 ? TerminationMarkerAt(text, at) : std::string_view{};
  if (marker.empty()) {
    records_.clear();
    return std::string_view::npos;
  }
  const std::size_t end = at + marker.size();
  if (kept) {
    scanned_ = text.substr(gameStart, end - gameStart);
  } else {
    records_.clear();
  }
  return end;
}

TTokenKind TMoveSplitter::ScanToken(std::string_view text, std::size_t start,
                                    const TTextToken& token) {
  const std::string_view bytes = text.substr(start, token.end - start);
  if (token.key == 0) {
    const TTokenKind kind = KindOf(bytes);
    if (kind == TTokenKind::move) SearchToken(bytes);
    return kind;
  }
  if (const auto known = cache_.Find(token.key)) {
    if (known->kind == TTokenKind::move) {
      for (const TGroups& record : known->records) records_.push_back(record);
    }
    return known->kind;
  }
  // A move number holds no move, as a move needs a file letter or an "O":
  // the thousands of numbers of a long game need no search.
  const TTokenKind kind = KindOf(bytes);
  if (kind == TTokenKind::moveNumber) {
    cache_.Add(token.key, kind, {});
    return kind;
  }
  const std::size_t first = records_.size();
  SearchAndRemember(bytes, token.key, kind);
  if (kind != TTokenKind::move) records_.resize(first);
  return kind;
}

void TMoveSplitter::SearchAndRemember(std::string_view token, std::uint64_t key, TTokenKind kind) {
  const std::size_t first = records_.size();
  SearchToken(token);
  const auto found = std::span<const TGroups>(records_).subspan(first);
  if (found.size() <= TMoveRecordCache::kMaxRecords) cache_.Add(key, kind, found);
}

void TMoveSplitter::SearchFullMoves(std::string_view text) {
  for (bool found = fullMoveSearch_.Search(text); found; found = fullMoveSearch_.SearchAgain()) {
    AddTokenRecords(fullMoveSearch_.MatchText(0));
  }
}

void TMoveSplitter::AddTokenRecords(std::string_view fullMoves) {
  for (TMoveTokenizer tokens(fullMoves); tokens.Next();) {
    const std::string_view token = tokens.Token();
    // A move number with its dot; a move never ends in a dot.
    if (token.back() == '.') continue;
    const std::uint64_t key = tokens.Key();
    if (key == 0) {
      SearchToken(token);
    } else if (const auto known = cache_.Find(key)) {
      // One at a time: mostly there is one, where a range insert costs more.
      for (const TGroups& record : known->records) records_.push_back(record);
    } else {
      SearchAndRemember(token, key, KindOf(token));
    }
  }
}

void TMoveSplitter::SearchToken(std::string_view token) {
  std::array<std::string_view, kGroupCount> components;
  for (bool found = moveSearch_.Search(token); found; found = moveSearch_.SearchAgain()) {
    moveSearch_.MatchTexts(components);
    records_.push_back(TMoveRecord::FromComponents(components));
  }
}

}  // namespace quorvel
