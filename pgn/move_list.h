#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "pgn/move_groups.h"

namespace quorvel {

// The move records of one game, one per half-move, in the order of the text.
class TMoveList {
 public:
  // Appends a record with every component empty and returns it for filling;
  // the pointer stays valid until the next Add.
  PGroups Add() { return &records_.emplace_back(); }

  std::size_t Count() const { return records_.size(); }

  // The record at `position`; a position outside 0 to Count()-1 raises
  // EListError.
  const TGroups& operator[](std::size_t position) const;

  // The records in order.
  std::vector<TGroups>::const_iterator begin() const { return records_.begin(); }
  std::vector<TGroups>::const_iterator end() const { return records_.end(); }

  // Appends copies of `records`, in one allocation of the exact size when
  // the list is empty.
  void Append(std::span<const TGroups> records) {
    records_.insert(records_.end(), records.begin(), records.end());
  }

 private:
  std::vector<TGroups> records_;
};

}  // namespace quorvel
