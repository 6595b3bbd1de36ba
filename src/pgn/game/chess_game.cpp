/*
 * Copying, moving and freeing a game whose tags and moves share one heap block. TagPairs.packed_
 * is its start and the pointer to free; Moves.packed_ points inside it.
 */
#include "quorvel/pgn/chess_game.h"

#include <cstring>
#include <utility>

#include "pgn/game/packed_moves.h"

namespace quorvel {

// The block starts with the tag lines, and the move records end it
// (pgn/game_builder.cpp).

TChessGame::TChessGame(const TChessGame& other) : TObject(other), Termination(other.Termination) {
  const std::byte* block = other.TagPairs.packed_;
  if (block == nullptr) return;
  // Kept as an offset, since the other game's pointer means nothing in the copy.
  const auto movesOffset = static_cast<std::size_t>(other.Moves.packed_ - block);
  const std::size_t size = movesOffset + PackedMovesSize(other.Moves.packed_);
  auto* copy = new std::byte[size];
  std::memcpy(copy, block, size);
  TagPairs.packed_ = copy;
  Moves.packed_ = copy + movesOffset;
}

TChessGame::TChessGame(TChessGame&& other) noexcept : TObject(other) { Swap(other); }

// The parameter is already a complete game, so a failed copy leaves this one unchanged; its
// destructor frees the old block.
TChessGame& TChessGame::operator=(TChessGame other) noexcept {
  Swap(other);
  return *this;
}

TChessGame::~TChessGame() { delete[] TagPairs.packed_; }

void TChessGame::Swap(TChessGame& other) noexcept {
  std::swap(TagPairs.packed_, other.TagPairs.packed_);
  std::swap(Moves.packed_, other.Moves.packed_);
  std::swap(Termination, other.Termination);
}

}  // namespace quorvel
