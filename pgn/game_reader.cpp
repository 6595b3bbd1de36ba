#include "pgn/game_reader.h"

#include "pgn/sequential_reader.h"

namespace quorvel {

TGameList ParseGames(std::string_view text) { return TSequentialReader().ReadAll(text); }

}  // namespace quorvel
