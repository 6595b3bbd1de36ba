/*
 * Turns a game's text into move records by running the move search on single tokens and keeping
 * results under each short token's key. Split gathers the records of the tag section's full moves,
 * then those of the rest, in one vector that the next full run clears. TakeNewToken serves a
 * caller that walks the text itself and appends to that caller's vector. Both paths fill the same
 * cache, so a token met in one is known in the other.
 */
#include "pgn/scanners/move_splitter.h"

#include <array>
#include <span>

#include "pgn/game/move_record.h"
#include "pgn/scanners/move_tokenizer.h"

namespace quorvel {

std::span<const TGroups> TMoveSplitter::Split(std::string_view gameText, std::size_t tagSectionEnd,
                                              bool moveNumber,
                                              std::optional<std::span<const TGroups>> restRecords) {
  // With a move number in the tag section everything is searched afresh, even when the caller has
  // the rest's records.
  if (!moveNumber && restRecords) return *restRecords;
  records_.clear();
  if (moveNumber) SearchFullMoves(gameText.substr(0, tagSectionEnd));
  AddTokenRecords(gameText.substr(tagSectionEnd));
  return records_;
}

TTokenKind TMoveSplitter::TakeNewToken(std::string_view text, std::size_t start,
                                       const TTextToken& token, std::vector<TGroups>& records) {
  const std::string_view bytes = text.substr(start, token.end - start);
  // Without a key nothing can be remembered: "e7xd8=Q+" has eight bytes, one too many, so it is
  // searched each time it comes.
  if (token.key == 0) {
    const TTokenKind kind = KindOf(bytes);
    if (kind == TTokenKind::move) SearchToken(bytes, records);
    return kind;
  }
  // A move number holds no move, as a move needs a file letter or an "O":
  // the thousands of numbers of a long game need no search.
  const TTokenKind kind = KindOf(bytes);
  if (kind == TTokenKind::moveNumber) {
    cache_.Add(token.key, kind, {});
    return kind;
  }
  const std::size_t first = records.size();
  SearchAndRemember(bytes, token.key, kind, records);
  // The cache keeps these records for AddTokenRecords, which takes them whatever the kind; only
  // the caller's vector drops them, back to its size on entry.
  if (kind != TTokenKind::move) {
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(first), records.end());
  }
  return kind;
}

void TMoveSplitter::SearchAndRemember(std::string_view token, std::uint64_t key, TTokenKind kind,
                                      std::vector<TGroups>& records) {
  const std::size_t first = records.size();
  SearchToken(token, records);
  const auto found = std::span<const TGroups>(records).subspan(first);
  // A token with more records than a slot holds stays out of the cache and is searched again.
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
      SearchToken(token, records_);
    } else if (const auto known = cache_.Find(key)) {
      // One at a time: mostly there is one, where a range insert costs more.
      for (const TGroups& record : known->records) records_.push_back(record);
    } else {
      SearchAndRemember(token, key, KindOf(token), records_);
    }
  }
}

void TMoveSplitter::SearchToken(std::string_view token, std::vector<TGroups>& records) {
  std::array<std::string_view, kGroupCount> components;
  for (bool found = moveSearch_.Search(token); found; found = moveSearch_.SearchAgain()) {
    moveSearch_.MatchTexts(components);
    records.push_back(TMoveRecord::FromComponents(components));
  }
}

}  // namespace quorvel
