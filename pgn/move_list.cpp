#include "pgn/move_list.h"

#include "common/exceptions.h"

namespace quorvel {

const TGroups& TMoveList::operator[](std::size_t position) const {
  if (position >= records_.size()) throw EListError(ListIndexMessage(position));
  return records_[position];
}

}  // namespace quorvel
