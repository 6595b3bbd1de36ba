/*
 * Copies, swaps and frees a game's one heap block, which the tag pointer owns and the move pointer
 * only points into.
 */
#include "pgn/chess_game.h"

#include <cstring>
#include <utility>

#include "pgn/move_part.h"

namespace quorvel {

// The block starts with the tag lines, and the move records end it
// (pgn/game_builder.cpp).

TChessGame::TChessGame(const TChessGame& other) : TObject(other), Termination(other.Termination) {
  const std::byte* block = other.TagPairs.part_;
  if (block == nullptr) return;
  // With moves starting 40 bytes in and taking 12, 52 bytes are copied and the new moves start at
  // copy + 40.
  const auto movesOffset = static_cast<std::size_t>(other.Moves.part_ - block);
  const std::size_t size = movesOffset + MovePartSize(other.Moves.part_);
  auto* copy = new std::byte[size];
  std::memcpy(copy, block, size);
  TagPairs.part_ = copy;
  Moves.part_ = copy + movesOffset;
}

TChessGame::TChessGame(TChessGame&& other) noexcept : TObject(other) { Swap(other); }

// The by-value parameter takes the old block away and frees it on destruction.
TChessGame& TChessGame::operator=(TChessGame other) noexcept {
  Swap(other);
  return *this;
}

TChessGame::~TChessGame() { delete[] TagPairs.part_; }

void TChessGame::Swap(TChessGame& other) noexcept {
  std::swap(TagPairs.part_, other.TagPairs.part_);
  std::swap(Moves.part_, other.Moves.part_);
  std::swap(Termination, other.Termination);
}

}  // namespace quorvel
