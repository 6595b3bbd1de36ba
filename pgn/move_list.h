#pragma once

#include <cstddef>

#include "move_groups.h"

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
  class TIterator;
  TIterator begin() const;
  TIterator end() const;

 private:
  friend class TChessGame;
  friend class TGameBuilder;

  TMoveList() = default;
  TMoveList(const TMoveList&) = default;
  TMoveList& operator=(const TMoveList&) = default;
  ~TMoveList() = default;

  // The record at `position`, which is below Count().
  TGroups At(std::size_t position) const;

  // The records in their packed form (pgn/move_part.h) within the game's
  // block; none when null.
  const std::byte* part_ = nullptr;
};

class TMoveList::TIterator {
 public:
  using value_type = TGroups;
  using difference_type = std::ptrdiff_t;

  TIterator() = default;

  TGroups operator*() const { return moves_->At(position_); }
  TIterator& operator++() {
    ++position_;
    return *this;
  }
  TIterator operator++(int) {
    TIterator before = *this;
    ++position_;
    return before;
  }
  friend bool operator==(const TIterator&, const TIterator&) = default;

 private:
  friend class TMoveList;
  TIterator(const TMoveList* moves, std::size_t position) : moves_(moves), position_(position) {}

  const TMoveList* moves_ = nullptr;
  std::size_t position_ = 0;
};

inline TMoveList::TIterator TMoveList::begin() const { return {this, 0}; }
inline TMoveList::TIterator TMoveList::end() const { return {this, Count()}; }

}  // namespace quorvel
