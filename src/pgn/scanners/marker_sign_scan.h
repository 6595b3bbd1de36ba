#pragma once

// Buys: the termination search's candidates found sixteen bytes at a time, where a byte at a
// time took most of its cost. Applies to every termination search, on x86-64.
//
// The argument: a marker begins at a "*" or one byte before a "-" or a "/"
// (termination_scanner.cpp), so the search needs only the positions of
// these three bytes, in order; SSE2, which every x86-64 processor has,
// compares sixteen bytes with "*" at once, and with "/" after setting the
// bit of value 2, which makes "/" of "-" and of no byte but these two. The
// bits of the mask, lowest first, are the signs in order. The bytes past the
// last whole sixteen, and every byte on other processors or with the fast
// paths off, are taken one at a time.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

#if defined(__SSE2__)
// Bit i set where byte i of `bytes` is a "*", "-" or "/".
inline unsigned MarkerSigns(__m128i bytes) {
  static_assert(('-' | 2) == '/' && ('/' | 2) == '/');
  const __m128i star = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('*'));
  const __m128i dashOrSlash =
      _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(2)), _mm_set1_epi8('/'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(star, dashOrSlash)));
}

// The same for the sixteen bytes of `text` from `at`, which are in it.
inline unsigned MarkerSigns(std::string_view text, std::size_t at) {
  return MarkerSigns(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
}
#endif

// Whether `byte` is a "*", "-" or "/".
constexpr bool IsMarkerSign(char byte) { return byte == '*' || byte == '-' || byte == '/'; }

// The position of the first "*", "-" or "/" of `text` at `from` or after,
// a byte at a time; npos when there is none.
std::size_t FindMarkerSignBytewise(std::string_view text, std::size_t from);

}  // namespace quorvel
