#pragma once

// Buys: the \s bytes of 64 bytes of move text told with four loads, where a byte at a time took
// a third of the run's cost. Applies to the move text run, on x86-64.
//
// The argument: SSE2, which every x86-64 processor has, compares sixteen
// bytes at once. A byte is above the space and below 128 exactly when, as a
// signed byte, it is above 0x20; move text mostly holds no other bytes than
// those, the space and the line feed, and where so the rest are its \s
// bytes. Else the tab, the carriage return and the form feed are compared as
// well. On other processors, and with the fast paths off, bytes are taken
// one at a time.

#include <cstdint>

#include "common/fast_paths.h"
#include "pgn/match/pattern_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

// What 64 bytes of text hold, bit i for byte i: the \s bytes, and the
// bytes that are neither \s nor any byte of a short token of full moves
// (those up to the space and those above 127).
struct TSpaceBits {
  std::uint64_t spaces;
  std::uint64_t stops;

  friend bool operator==(const TSpaceBits&, const TSpaceBits&) = default;
};

// The bits of the 64 bytes from `bytes`, the plain way, which tests compare with.
inline TSpaceBits SpaceBitsBytewise(const char* bytes) {
  TSpaceBits bits{0, 0};
  for (unsigned i = 0; i < 64; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsPatternSpace(bytes[i])) {
      bits.spaces |= std::uint64_t{1} << i;
    } else if (byte <= ' ' || byte >= 0x80) {
      bits.stops |= std::uint64_t{1} << i;
    }
  }
  return bits;
}

// The bits of the 64 bytes from `bytes`.
[[gnu::always_inline]] inline TSpaceBits SpaceBits(const char* bytes) {
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    __m128i sixteens[4];
    std::uint64_t visible = 0;
    // All ones where every sixteen holds a byte above the space and below
    // 128, a space or a line feed.
    __m128i common = _mm_set1_epi8(-1);
    for (unsigned i = 0; i < 4; ++i) {
      sixteens[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
      const __m128i above = _mm_cmpgt_epi8(sixteens[i], _mm_set1_epi8(0x20));
      visible |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(above))} << (16 * i);
      const __m128i spaceOrFeed = _mm_or_si128(_mm_cmpeq_epi8(sixteens[i], _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(sixteens[i], _mm_set1_epi8('\n')));
      common = _mm_and_si128(common, _mm_or_si128(above, spaceOrFeed));
    }
    if (_mm_movemask_epi8(common) == 0xFFFF) [[likely]] {
      return {~visible, 0};
    }
    std::uint64_t spaces = 0;
    for (unsigned i = 0; i < 4; ++i) {
      const __m128i sixteen = sixteens[i];
      const __m128i spaceOrFeed = _mm_or_si128(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\n')));
      const __m128i tabOrReturn = _mm_or_si128(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\t')),
                                               _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\r')));
      const __m128i space = _mm_or_si128(_mm_or_si128(spaceOrFeed, tabOrReturn),
                                         _mm_cmpeq_epi8(sixteen, _mm_set1_epi8('\f')));
      spaces |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(space))} << (16 * i);
    }
    return {spaces, ~visible & ~spaces};
  }
#endif
  return SpaceBitsBytewise(bytes);
}

}  // namespace quorvel
