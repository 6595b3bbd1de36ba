#include "pgn/scanners/tag_section_scan.h"

#include <bit>
#include <cstddef>

#include "common/fast_paths.h"
#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/marker_sign_scan.h"
#include "pgn/scanners/termination_scanner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

bool MoveNumberAt(std::string_view text, std::size_t dot) {
  return dot > 0 && IsPatternDigit(text[dot - 1]) && dot + 1 < text.size() &&
         IsPatternSpace(text[dot + 1]);
}

bool MoveNumberBytewise(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '.' && MoveNumberAt(text, at)) return true;
  }
  return false;
}

// The marker of the whole text's search whose sign is at `from` or after.
std::string_view MarkerBytewise(std::string_view text, std::size_t from) {
  for (std::size_t at = FindMarkerSignBytewise(text, from); at != std::string_view::npos;
       at = FindMarkerSignBytewise(text, at + 1)) {
    if (const auto found = MarkerOfSign(text, 0, at)) return found->marker;
  }
  return {};
}

#if defined(__SSE2__)
constexpr std::size_t kBlock = sizeof(__m128i);

// The sixteen bytes of `text` at `at`, which are in it.
__m128i BlockAt(std::string_view text, std::size_t at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
}
#endif

}  // namespace

#if defined(__SSE2__)
unsigned DotsOf(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
}

bool AnyMoveNumber(std::string_view text, std::size_t at, unsigned dots) {
  for (; dots != 0; dots &= dots - 1) {
    if (MoveNumberAt(text, at + static_cast<std::size_t>(std::countr_zero(dots)))) return true;
  }
  return false;
}

std::string_view MarkerOfSigns(std::string_view text, std::size_t at, unsigned signs) {
  for (; signs != 0; signs &= signs - 1) {
    const auto sign = at + static_cast<std::size_t>(std::countr_zero(signs));
    if (const auto found = MarkerOfSign(text, 0, sign)) return found->marker;
  }
  return {};
}

namespace {

// The bits of `mask`, of the last sixteen bytes of `text`, for the bytes
// from `at` on.
unsigned FromOn(std::string_view text, std::size_t at, unsigned mask) {
  return mask & (0xFFFFu << (at - (text.size() - kBlock)));
}

bool MoveNumberFrom(std::string_view text, std::size_t at) {
  for (; at + kBlock <= text.size(); at += kBlock) {
    if (AnyMoveNumber(text, at, DotsOf(BlockAt(text, at)))) return true;
  }
  if (at == text.size()) return false;
  const std::size_t last = text.size() - kBlock;
  return AnyMoveNumber(text, last, FromOn(text, at, DotsOf(BlockAt(text, last))));
}

std::string_view MarkerFrom(std::string_view text, std::size_t at) {
  for (; at + kBlock <= text.size(); at += kBlock) {
    const std::string_view marker = MarkerOfSigns(text, at, MarkerSigns(BlockAt(text, at)));
    if (!marker.empty()) return marker;
  }
  if (at == text.size()) return {};
  const std::size_t last = text.size() - kBlock;
  return MarkerOfSigns(text, last, FromOn(text, at, MarkerSigns(BlockAt(text, last))));
}

}  // namespace
#endif

void AddLongTagValue(TTagSectionScan& scan, std::string_view value) {
#if defined(__SSE2__)
  if (kFastPaths && value.size() >= kBlock) {
    if (scan.marker.empty()) scan.marker = MarkerFrom(value, 0);
    if (!scan.moveNumber) scan.moveNumber = MoveNumberFrom(value, 0);
    return;
  }
#endif
  if (scan.marker.empty()) scan.marker = MarkerBytewise(value, 0);
  if (!scan.moveNumber) scan.moveNumber = MoveNumberBytewise(value, 0);
}

TTagSectionScan ScanTagSectionPlainly(std::string_view tagSection) {
  TTagSectionScan scan;
  if (const auto found = FindTerminationMarker(tagSection, 0)) scan.marker = found->marker;
  scan.moveNumber = MoveNumberBytewise(tagSection, 0);
  return scan;
}

TTagSectionScan ScanTagSection(std::string_view tagSection) {
#if defined(__SSE2__)
  // Not if constexpr: the block helpers stay in use without the fast paths.
  if (kFastPaths) {
    if (tagSection.size() >= kBlock) {
      // Both sought in each block, until one is found: then the other alone,
      // from the block on for the marker, whose signs are taken after the
      // dots, and from the next block for the dots.
      std::size_t at = 0;
      for (; at + kBlock <= tagSection.size(); at += kBlock) {
        const __m128i bytes = BlockAt(tagSection, at);
        const unsigned dots = DotsOf(bytes);
        const unsigned signs = MarkerSigns(bytes);
        if ((dots | signs) == 0) continue;
        if (AnyMoveNumber(tagSection, at, dots)) return {MarkerFrom(tagSection, at), true};
        const std::string_view marker = MarkerOfSigns(tagSection, at, signs);
        if (!marker.empty()) return {marker, MoveNumberFrom(tagSection, at + kBlock)};
      }
      if (at == tagSection.size()) return {};
      const std::size_t last = tagSection.size() - kBlock;
      const __m128i bytes = BlockAt(tagSection, last);
      return {MarkerOfSigns(tagSection, last, FromOn(tagSection, at, MarkerSigns(bytes))),
              AnyMoveNumber(tagSection, last, FromOn(tagSection, at, DotsOf(bytes)))};
    }
  }
#endif
  return {MarkerBytewise(tagSection, 0), MoveNumberBytewise(tagSection, 0)};
}

}  // namespace quorvel
