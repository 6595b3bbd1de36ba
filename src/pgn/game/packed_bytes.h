#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace quorvel {

// `size` rounded up to a multiple of `alignment`, where a packed form that
// is read in units of `alignment` bytes starts.
constexpr std::size_t AlignUp(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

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
