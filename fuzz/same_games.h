#pragma once

#include <cstddef>
#include <vector>

#include "game_text.h"
#include "quorvel/pgn/pgn.h"

namespace quorvel {

// Whether two readings of a text gave the same games: both by the library,
// tag lines, move records and termination alike.
inline bool SameGames(const TGameList& games, const TGameList& others) {
  if (games.size() != others.size()) return false;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const TChessGame& game = games[g];
    const TChessGame& other = others[g];
    if (game.TagPairs.Count() != other.TagPairs.Count() ||
        game.Moves.Count() != other.Moves.Count() || game.Termination != other.Termination) {
      return false;
    }
    for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
      if (game.TagPairs.Line(i) != other.TagPairs.Line(i)) return false;
    }
    for (std::size_t i = 0; i < game.Moves.Count(); ++i) {
      if (game.Moves[i] != other.Moves[i]) return false;
    }
  }
  return true;
}

// Whether the library's games are those of a reader that shares no types
// with it.
inline bool SameGames(const TGameList& games, const std::vector<TGameText>& texts) {
  if (games.size() != texts.size()) return false;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const TChessGame& game = games[g];
    const TGameText& text = texts[g];
    if (game.TagPairs.Count() != text.tagLines.size() || game.Moves.Count() != text.moves.size() ||
        game.Termination != text.termination) {
      return false;
    }
    for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
      if (game.TagPairs.Line(i) != text.tagLines[i]) return false;
    }
    for (std::size_t i = 0; i < game.Moves.Count(); ++i) {
      const TGroups move = game.Moves[i];
      for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
        if (move[group] != text.moves[i][group - kFirstGroup]) return false;
      }
    }
  }
  return true;
}

}  // namespace quorvel
