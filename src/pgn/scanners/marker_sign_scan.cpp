#include "pgn/scanners/marker_sign_scan.h"

#include <bit>

#include "pgn/scanners/fast_paths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

constexpr bool IsMarkerSign(char byte) { return byte == '*' || byte == '-' || byte == '/'; }

}  // namespace

std::size_t FindMarkerSignBytewise(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (IsMarkerSign(text[at])) return at;
  }
  return std::string_view::npos;
}

std::size_t FindMarkerSign(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  if constexpr (kFastPaths) {
    const __m128i star = _mm_set1_epi8('*');
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i slash = _mm_set1_epi8('/');
    for (; from + sizeof(__m128i) <= text.size(); from += sizeof(__m128i)) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
      const __m128i signs =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, star), _mm_cmpeq_epi8(bytes, dash)),
                       _mm_cmpeq_epi8(bytes, slash));
      if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(signs)); mask != 0) {
        return from + static_cast<std::size_t>(std::countr_zero(mask));
      }
    }
  }
#endif
  return FindMarkerSignBytewise(text, from);
}

}  // namespace quorvel
