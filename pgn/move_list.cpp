/*
 * Reads a game's moves straight from its packed bytes; a null part counts as zero moves, so
 * operator[] throws before At reads it.
 */
#include "pgn/move_list.h"

#include "common/exceptions.h"
#include "common/list_index.h"
#include "pgn/move_part.h"

namespace quorvel {

std::size_t TMoveList::Count() const { return part_ == nullptr ? 0 : MoveCount(part_); }

TGroups TMoveList::At(std::size_t position) const { return MoveAt(part_, position); }

TGroups TMoveList::operator[](std::size_t position) const {
  if (position >= Count()) throw EListError(ListIndexMessage(position));
  return At(position);
}

}  // namespace quorvel
