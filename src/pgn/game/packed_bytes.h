#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quorvel {

// A value at `at` in a run of bytes, and storing one there: the packed forms
// of a game's block are bytes, not objects, so they are read and written by
// copying.
template <typename T>
T LoadPacked(const std::byte* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
std::byte* StorePacked(std::byte* at, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

}  // namespace quorvel
