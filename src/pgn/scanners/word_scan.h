#pragma once

// Buys: a tag name's run of \w bytes found sixteen bytes at a time, where a byte at a time took
// half the cost of the tag-pair search. Applies to the name of every tag pair, on x86-64
// (WordBytes also to the blocks of tag_pair_blocks.h).
//
// The argument: SSE2, which every x86-64 processor has, tells for sixteen
// bytes at once whether each is a digit, a letter or "_", and the lowest
// clear bit of the mask is the first byte that is none. A byte is a letter
// when, with the bit 0x20 set, it is from "a" to "z": the bytes that the bit
// takes into that range are the capitals. A byte is in a range of n bytes from
// `low` when, less `low` and with the top bit flipped, it is below -128 + n
// as a signed byte. Where sixteen bytes are no longer left, and on other
// processors or with the fast paths off, bytes are taken one at a time.

#include <bit>
#include <cstddef>
#include <string_view>

#include "common/fast_paths.h"
#include "pgn/match/pattern_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

// The plain way, which tests compare with.
inline std::size_t WordEndBytewise(std::string_view text, std::size_t at) {
  while (at < text.size() && IsPatternWord(text[at])) ++at;
  return at;
}

#if defined(__SSE2__)
// Bit i set where byte i of `bytes` is a \w byte.
inline unsigned WordBytes(__m128i bytes) {
  // Each range's bytes, less its first and with the top bit flipped, are
  // those below its bound.
  const auto inRange = [](__m128i bytes, char low, int count) {
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
  };
  const __m128i letters = inRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26);
  const __m128i digits = inRange(bytes, '0', 10);
  const __m128i underscores = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, digits), underscores)));
}
#endif

// The end of the run of \w bytes of `text` that begins at `at`.
inline std::size_t WordEnd(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    for (; at + sizeof(__m128i) <= text.size(); at += sizeof(__m128i)) {
      const unsigned words =
          WordBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
      if (words != 0xFFFF) return at + static_cast<std::size_t>(std::countr_one(words));
    }
  }
#endif
  return WordEndBytewise(text, at);
}

}  // namespace quorvel
