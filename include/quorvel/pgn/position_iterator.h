#pragma once

#include <cstddef>

namespace quorvel {

// Walks the positions 0 to Count()-1 of a list that a game holds, giving
// what the list's At gives at each: a tag line, or a copy of a move record.
template <typename TList, typename TValue>
class TPositionIterator {
 public:
  using value_type = TValue;
  using difference_type = std::ptrdiff_t;

  TPositionIterator() = default;
  TPositionIterator(const TList* list, std::size_t position) : list_(list), position_(position) {}

  TValue operator*() const { return list_->At(position_); }
  TPositionIterator& operator++() {
    ++position_;
    return *this;
  }
  TPositionIterator operator++(int) {
    TPositionIterator before = *this;
    ++position_;
    return before;
  }
  friend bool operator==(const TPositionIterator&, const TPositionIterator&) = default;

 private:
  const TList* list_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace quorvel
