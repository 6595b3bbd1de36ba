#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pgn/match/matcher.h"
#include "pgn/scanners/move_record_cache.h"
#include "pgn/scanners/move_tokenizer.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Buys: a game's move records without the full-move search, and the move search once per
// distinct move text. Applies to every game; a tag section with full moves is searched as well.
//
// The records are those that the full-move search over a whole match of the game search gives,
// with the move search over each full move, in the order of the text.
//
// The argument, given the game text and the end of the last match of the
// tag-pair search in it (the tag section's end):
//
// 1. The split. The tag search finds the game's tag pairs one by one, so the
//    last one ends with the "]" where the tag section ends. No full move
//    holds a "]", so none spans that end, and the full moves of the game text
//    are those of the tag section followed by those of the rest.
// 2. The tag section. A full move begins with a move number, a digit, a dot
//    and whitespace in a row, which tag sections seldom hold; without one, it
//    holds no full move, and the full-move search need not run there.
// 3. The rest holds, as the game search has checked, whitespace, full moves
//    one after another and the termination marker; so its tokens (runs of
//    non-whitespace bytes) are move numbers with their dots, moves, and the
//    marker last. The full-move search there finds just those full moves: a
//    move of the pattern takes a whole token, as whitespace must follow it
//    and none is in it, and it never takes a number (which ends in a dot) nor
//    the marker, so each full move found is a number with the one or two
//    move tokens after it. That search need not run either: the records of
//    those full moves are those of the whole rest, as the marker holds none.
// 4. The tokens. A move match depends only on the text from where it starts
//    on, and the move pattern takes no whitespace, so no match spans
//    whitespace, and the matches in a token are those that the move search
//    finds in the token alone. No match starts in whitespace, nor in a move
//    number and its dot (a move needs a square after its digits). So the
//    records of full moves are those of their tokens other than the numbers,
//    one after another, and the records of a token are fixed by its bytes:
//    the move search runs once per distinct token, and its records are kept
//    by the token's bytes.
class TMoveSplitter {
 public:
  // Searches with `fullMoveSearch` and `moveSearch`, matchers of searchFullMove
  // and searchMove, which must outlive the reader.
  TMoveSplitter(TMatcher& fullMoveSearch, TMatcher& moveSearch)
      : fullMoveSearch_(fullMoveSearch), moveSearch_(moveSearch) {}

  // The records of `gameText`, whose tag section ends at `tagSectionEnd`
  // and holds a digit, a dot and whitespace in a row where `moveNumber` (see
  // above); valid until the next call. `restRecords` are those of the rest
  // of the match when the caller has them already (game_scanner.h), and
  // serve unless the tag section holds full moves of its own.
  std::span<const TGroups> Split(std::string_view gameText, std::size_t tagSectionEnd,
                                 bool moveNumber,
                                 std::optional<std::span<const TGroups>> restRecords);

  // What is known of the tokens seen so far, which TakeToken adds to, as
  // may the move text run (move_text_run.h) that stands in for it.
  TMoveRecordCache& Cache() { return cache_; }

  // The kind of the token of `text` from `start` to `token.end`, which
  // whitespace follows, adding the records of a move to `records`.
  // Inline where the token is known already, as it is for nearly every
  // token.
  TTokenKind TakeToken(std::string_view text, std::size_t start, const TTextToken& token,
                       std::vector<TGroups>& records) {
    if (token.key != 0) {
      if (const auto known = cache_.Find(token.key)) {
        // The table keeps the records of other tokens too, for the full
        // moves of a tag section.
        if (known->kind == TTokenKind::move) {
          for (const TGroups& record : known->records) records.push_back(record);
        }
        return known->kind;
      }
    }
    return TakeNewToken(text, start, token, records);
  }

 private:
  // TakeToken for a token that is not known yet.
  TTokenKind TakeNewToken(std::string_view text, std::size_t start, const TTextToken& token,
                          std::vector<TGroups>& records);
  void SearchFullMoves(std::string_view text);
  void AddTokenRecords(std::string_view fullMoves);
  void SearchToken(std::string_view token, std::vector<TGroups>& records);
  // Searches `token`, whose key is `key` and kind `kind`, adding its
  // records, and remembers what it found.
  void SearchAndRemember(std::string_view token, std::uint64_t key, TTokenKind kind,
                         std::vector<TGroups>& records);

  TMatcher& fullMoveSearch_;
  TMatcher& moveSearch_;
  std::vector<TGroups> records_;
  TMoveRecordCache cache_;
};

}  // namespace quorvel
