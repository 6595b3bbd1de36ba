#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pgn/game/game_builder.h"
#include "pgn/match/matcher.h"
#include "pgn/scanners/game_scanner.h"
#include "pgn/scanners/move_splitter.h"
#include "quorvel/pgn/chess_game.h"
#include "quorvel/pgn/parse_games.h"
#include "quorvel/pgn/search_patterns.h"

namespace quorvel {

// Where a game's match lies in the text it was found in.
struct TGameBounds {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The reader on one thread: the five matchers, made in TSearch order, with
// the game search's behind the game scanner (game_scanner.h), and the
// searches of the reading algorithm on them. Not shared between threads.
class TSequentialReader {
 public:
  TSequentialReader();

  // Every game of `text`, one after another; where their matches lie
  // appended to `bounds` when given.
  TGameList ReadAll(std::string_view text, std::vector<TGameBounds>* bounds = nullptr);

  // The first game of `text` that starts at `from` or later, as the game
  // search finds it from there; none when there is none. An empty text
  // raises ERegexError. What the match holds of its scan is valid until the
  // next search.
  std::optional<TGameMatch> FindGame(std::string_view text, std::size_t from);
  // The next game after the one found last; none when there is none.
  std::optional<TGameMatch> FindNextGame();
  // The game that FindGame(text, from) finds, where it begins before
  // `limit`, with scans that stop at `horizon` (TGameScanner::FindGameBefore).
  TGameOutcome FindGameBefore(std::string_view text, std::size_t from, std::size_t limit,
                              std::size_t horizon);

  // Fills `game`, a new one, from `match`, a match of the game search: from
  // its scan where it has one, else with the searches.
  void FillGame(const TGameMatch& match, TChessGame& game);

 private:
  TMatcher& Matcher(TSearch search) { return *matchers_[static_cast<std::size_t>(search)]; }
  const TMatcher& Matcher(TSearch search) const {
    return *matchers_[static_cast<std::size_t>(search)];
  }
  // The termination of a game match whose tag section holds
  // `tagSectionMarker` first, empty when none.
  std::string_view Termination(std::string_view gameText, std::string_view tagSectionMarker);

  std::array<std::unique_ptr<TMatcher>, kSearchCount> matchers_;
  std::vector<TTagPair> tagPairs_;
  TMoveSplitter splitter_;
  TGameScanner gameSearch_;
  TGameBuilder builder_;
};

}  // namespace quorvel
