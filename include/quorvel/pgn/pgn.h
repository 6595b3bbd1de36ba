#pragma once

// Module PGN: reads the games of a PGN text.
//
//   quorvel::TGameList games = quorvel::ParseGames(text);
//   for (const quorvel::TChessGame& game : games) {
//     game.TagPairs.Find("White");  // a tag value
//     game.Moves[0][quorvel::groupSquare];  // the SQUARE of the first move
//     for (std::string_view line : game.TagPairs) ...     // "name=value"
//     for (const quorvel::TGroups& move : game.Moves) ...
//     game.Termination;             // "1-0", "0-1", "1/2-1/2" or "*"
//   }

#include "../common/exceptions.h"
#include "chess_game.h"
#include "move_groups.h"
#include "parse_games.h"
#include "read_games.h"
#include "search_patterns.h"
