#pragma once

#include <cstddef>

#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// Buys: the games of a long text appended to their list without moving the list as it grows,
// nor touching the pages of each larger copy for the first time. Applies to every reading of a
// whole text.
//
// An empty game list with room for a game in every 256 bytes of a text of `textSize` bytes.
//
// Why. Grown by doubling, the list of a text of many games is copied a dozen times, and the
// copies together are as large as the list again, each page of them a fault of its own. Real
// and made-up games take some 500 to 900 bytes each, so the room is mostly more than enough;
// the pages that stay unused are address space alone, since a list of more than a few hundred
// games is a mapping of its own, whose pages the system provides when they are first written.
// Where the games are shorter, the list grows as before.
TGameList RoomForGames(std::size_t textSize);

}  // namespace quorvel
