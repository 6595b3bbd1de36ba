#pragma once

#include <cstddef>

#include "move_groups.h"
#include "position_iterator.h"

namespace quorvel {

class TChessGame;

// The move records of one game, one per half-move, in the order of the
// text. The records belong to the game, so this class is reached by
// reference only; a record comes out as a copy, which is four bytes.
class QUORVEL_API TMoveList {
 public:
  std::size_t Count() const;

  // The record at `position`; a position outside 0 to Count()-1 raises
  // EListError.
  TGroups operator[](std::size_t position) const;

  // The records in order.
  using TIterator = TPositionIterator<TMoveList, TGroups>;
  TIterator begin() const;
  TIterator end() const;

 private:
  friend class TChessGame;
  friend struct detail::TPackedAccess;
  friend TIterator;

  TMoveList() = default;
  TMoveList(const TMoveList&) = default;
  TMoveList& operator=(const TMoveList&) = default;
  ~TMoveList() = default;

  // The record at `position`, which is below Count().
  TGroups At(std::size_t position) const;

  // The records in their packed form (pgn/packed_moves.h) within the game's
  // block; none when null.
  const std::byte* packed_ = nullptr;
};

inline TMoveList::TIterator TMoveList::begin() const { return {this, 0}; }
inline TMoveList::TIterator TMoveList::end() const { return {this, Count()}; }

}  // namespace quorvel
