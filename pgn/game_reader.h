#pragma once

#include <string_view>
#include <vector>

#include "pgn/chess_game.h"

namespace quorvel {

// The games of a text, in the order in which they stand in it.
using TGameList = std::vector<TChessGame>;

// Finds every game in `text` that the accepted notation matches and returns
// them, each with its tag pairs, its moves and its termination marker. Text
// around and between games, and games that break the notation, are skipped
// silently; a text without games gives an empty list.
//
// An empty text raises ERegexError ("Input string is empty"); running out of
// memory raises EOutOfMemory or std::bad_alloc.
TGameList ParseGames(std::string_view text);

}  // namespace quorvel
