#pragma once

// Buys: the next place of one byte found sixteen bytes at a time and without a call, where a
// call of memchr costs more than the search itself on a tag value's few bytes. Applies to the
// closing quote of a tag pair past the blocks of tag_pair_blocks.h, and to the game search's
// next "[", on x86-64.
//
// The argument: SSE2, which every x86-64 processor has, compares sixteen
// bytes with the one wanted at once, and the lowest set bit of the mask is
// the first that equals it. Where sixteen bytes are no longer left, and on
// other processors or with the fast paths off, bytes are compared one at a
// time.

#include <bit>
#include <cstddef>
#include <string_view>

#include "common/fast_paths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

// The plain way, which tests compare with.
inline std::size_t FindByteBytewise(std::string_view text, std::size_t from, char byte) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == byte) return at;
  }
  return std::string_view::npos;
}

// The position of the first `byte` of `text` at `from` or after; npos when
// there is none.
inline std::size_t FindByte(std::string_view text, std::size_t from, char byte) {
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; from + sizeof(__m128i) <= text.size(); from += sizeof(__m128i)) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
      if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
          mask != 0) {
        return from + static_cast<std::size_t>(std::countr_zero(mask));
      }
    }
  }
#endif
  return FindByteBytewise(text, from, byte);
}

}  // namespace quorvel
