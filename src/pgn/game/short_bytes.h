#pragma once

// Buys: the copy and the comparison of a tag name or value, mostly a few bytes, without a
// call of memcpy or memcmp, which costs more than the work itself. Applies to sizes up to
// 32 bytes for a copy and 16 for a comparison; larger ones call memcpy or memcmp.
//
// The argument: two units of half the size rounded up to 4, 8 or 16 bytes,
// one from the start and one that ends at the end, cover every byte and
// stay within both sides; where they overlap, a copy writes the same bytes
// twice and a comparison compares them twice. Below 4 bytes both take the
// first, the middle and the last byte, which cover them all.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvel {

[[gnu::always_inline]] inline void CopyShort(std::byte* to, const char* from, std::size_t size) {
  const auto copyTwo = [&](auto unit) {
    decltype(unit) first;
    decltype(unit) last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + size - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + size - sizeof last, &last, sizeof last);
  };
  struct TSixteen {
    std::uint64_t low;
    std::uint64_t high;
  };
  if (size < 4) {
    if (size == 0) return;
    const char first = from[0];
    const char middle = from[size / 2];
    const char last = from[size - 1];
    to[0] = static_cast<std::byte>(first);
    to[size / 2] = static_cast<std::byte>(middle);
    to[size - 1] = static_cast<std::byte>(last);
  } else if (size < 8) {
    copyTwo(std::uint32_t{});
  } else if (size <= 16) {
    copyTwo(std::uint64_t{});
  } else if (size <= 32) {
    copyTwo(TSixteen{});
  } else {
    std::memcpy(to, from, size);
  }
}

// Whether the `size` bytes at `left` are those at `right`.
[[gnu::always_inline]] inline bool SameShort(const char* left, const char* right,
                                             std::size_t size) {
  const auto sameTwo = [&](auto unit) {
    decltype(unit) leftFirst;
    decltype(unit) rightFirst;
    decltype(unit) leftLast;
    decltype(unit) rightLast;
    std::memcpy(&leftFirst, left, sizeof unit);
    std::memcpy(&rightFirst, right, sizeof unit);
    std::memcpy(&leftLast, left + size - sizeof unit, sizeof unit);
    std::memcpy(&rightLast, right + size - sizeof unit, sizeof unit);
    return ((leftFirst ^ rightFirst) | (leftLast ^ rightLast)) == 0;
  };
  if (size < 4) {
    return size == 0 || (left[0] == right[0] && left[size / 2] == right[size / 2] &&
                         left[size - 1] == right[size - 1]);
  }
  if (size < 8) return sameTwo(std::uint32_t{});
  if (size <= 16) return sameTwo(std::uint64_t{});
  return std::memcmp(left, right, size) == 0;
}

}  // namespace quorvel
