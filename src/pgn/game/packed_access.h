#pragma once

#include <cstddef>
#include <cstdint>

#include "quorvel/pgn/chess_game.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel::detail {

// Where the library reaches past the public classes into their packed forms:
// a record's bits (move_record.h) and the block that a game's lists view
// (game_builder.h).
struct TPackedAccess {
  static constexpr std::uint32_t Bits(TGroups record) { return record.packed_; }
  static constexpr TGroups FromBits(std::uint32_t bits) {
    TGroups record;
    record.packed_ = bits;
    return record;
  }

  // Makes `game`, which is empty, own `block`: its tag lines at the start,
  // its move records at `movesOffset`.
  static void Adopt(TChessGame& game, const std::byte* block, std::size_t movesOffset) {
    game.TagPairs.packed_ = block;
    game.Moves.packed_ = block + movesOffset;
  }
};

}  // namespace quorvel::detail
