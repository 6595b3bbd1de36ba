#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pgn/game/game_builder.h"
#include "pgn/scanners/move_record_cache.h"
#include "pgn/standard/standard_tag_pair.h"
#include "quorvel/pgn/chess_game.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// A fault of a game that the standard notation reports: where it lies, how
// many bytes from there show it, and what it is.
struct TFinding {
  std::size_t position = 0;
  std::size_t length = 0;
  std::string_view message;
};

// How a game of the standard notation was read.
struct TStandardGame {
  std::size_t start = 0;
  std::size_t end = 0;  // where the state between games begins again
  bool kept = false;    // whether Build may fill a game from it
  std::optional<TFinding> finding;
};

// The reader of the standard notation on one thread, over one whole text.
//
// Reading alternates between two states: between games, where whitespace,
// comments and "%" lines are skipped, and in a game, from its first tag
// pair or movetext token to its marker, to the next tag pair after its
// movetext, or to where reading resumes after a comment or a variation that
// never closes. A game's reading depends only on the text from where it
// starts, so readers that start between games at the same position read
// the same games from there on; chunked reading rests on this.
//
// Both reading steps take a limit: where they would have to look much past
// it, they stop and say so, which bounds the work of a reader that starts
// at a cut to about its chunk. The limit never changes what a step reads.
// A text that is only the start of the rest of the input (a window of a
// stream) is read likewise: where a step would need bytes past its end, it
// stops and says so.
class TStandardReader {
 public:
  // Reads `text`, whose first `begin` bytes (a byte-order mark) are skipped;
  // `complete` when the input ends with it.
  TStandardReader(std::string_view text, std::size_t begin, bool complete = true);

  // Reads `text` instead, as the constructor says; what it keeps from game
  // to game (its buffers, the records of moves seen) it keeps.
  void Reset(std::string_view text, std::size_t begin, bool complete);

  static constexpr std::size_t kPassed = std::string_view::npos;

  // Where the next game begins, from `from` between games; the text's size
  // when none does, kPassed when skipping would pass `limit`.
  std::size_t NextGame(std::size_t from, std::size_t limit) const;

  // Reads the game that begins at `start` (from NextGame); nothing when the
  // reading would pass `limit`.
  std::optional<TStandardGame> ReadGame(std::size_t start, std::size_t limit);

  // Fills `game`, a new one, from the game read last, which was kept.
  void Build(TChessGame& game);

 private:
  enum class TVariationEnd { closed, unclosed, unclosedComment, passed };
  struct TVariation {
    TVariationEnd kind;
    std::size_t position;  // past the ")", the stopping place, or the "{"
  };

  bool AtLineStart(std::size_t position) const {
    return position == begin_ || (position > begin_ && text_[position - 1] == '\n');
  }
  bool CommentCloses(std::size_t open) const {
    return lastBrace_ != std::string_view::npos && lastBrace_ > open;
  }
  // Whether a comment that opens at `open` and does not close in the text
  // may close in the input's rest.
  bool CommentUndecided(std::size_t open) const { return !complete_ && !CommentCloses(open); }
  // What a step that reaches the text's end gives: the end of the input, or
  // kPassed before it.
  std::size_t TextEnd() const { return complete_ ? text_.size() : kPassed; }
  // Past the end of the line at `from`; kPassed beyond `limit`.
  std::size_t LineEnd(std::size_t from, std::size_t limit) const;
  // Past the "}" of the comment that opens at `open`, which closes;
  // kPassed beyond `limit`.
  std::size_t CommentEnd(std::size_t open, std::size_t limit) const;
  // The first tag pair that begins a line at or after `from`, or the text's
  // size; kPassed beyond `limit`.
  std::size_t Resumption(std::size_t from, std::size_t limit) const;
  TVariation SkipVariation(std::size_t open, std::size_t limit) const;
  // The tag pair at `at`, read no further than just past `limit`; when
  // there is none but bytes past there could make one, `passed` is set.
  std::optional<TStandardTagPair> TagPairAt(std::size_t at, std::size_t limit, bool& passed) const;
  // Whether `token` (no whitespace, no delimiter) is move numbers and moves;
  // the moves' records are appended.
  bool ReadMoves(std::string_view token);
  // Whether `token` is a move; its record is appended.
  bool ReadMove(std::string_view token);

  std::string_view text_;
  std::size_t begin_;
  bool complete_;
  std::size_t lastBrace_;  // the last "}" of the text, or npos

  std::vector<TStandardTagPair> tagPairs_;
  std::vector<TGroups> moves_;
  // What StandardMove gave for short tokens: a file holds few distinct ones.
  TMoveRecordCache knownMoves_;
  std::string_view termination_;
  std::string values_;  // the unescaped values
  std::vector<TTagPair> builtPairs_;
  TGameBuilder builder_;
};

}  // namespace quorvel
