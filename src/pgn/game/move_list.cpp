/*
 * Reads moves from a packed form, where null stands for an empty list.
 */
#include "quorvel/pgn/move_list.h"

#include "common/list_index.h"
#include "pgn/game/packed_moves.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

std::size_t TMoveList::Count() const { return packed_ == nullptr ? 0 : MoveCount(packed_); }

// Checks nothing: `position` must be below Count(), which also rules out null.
TGroups TMoveList::At(std::size_t position) const { return MoveAt(packed_, position); }

TGroups TMoveList::operator[](std::size_t position) const {
  // Count() is 0 for null, so At never sees it from here.
  if (position >= Count()) throw EListError(ListIndexMessage(position));
  return At(position);
}

}  // namespace quorvel
