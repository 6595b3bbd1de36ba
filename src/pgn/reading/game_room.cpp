/*
 * Sizes a game list from the text's length alone.
 */
#include "pgn/reading/game_room.h"

namespace quorvel {

// For 1000 bytes, room for 3 + 16 = 19 games; for none, 16.
TGameList RoomForGames(std::size_t textSize) {
  TGameList games;
  games.reserve(textSize / 256 + 16);
  return games;
}

}  // namespace quorvel
