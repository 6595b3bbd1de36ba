#pragma once

// Buys: a tag pair, and what its value adds to the scan of its tag section, from two loads of
// sixteen bytes, where scans of one class at a time took most of the game search. Applies to the
// pairs of kTagPairBlocksSlack bytes or more before the text's end, on x86-64 with the fast paths.
//
// The argument: at a "[", the pattern's one path (tag_pair_scanner.h) is the
// run of \w bytes after it, the run of whitespace after that, a quote, the
// bytes before the next quote, that quote and "]".
// 1. The name: the \w mask of the sixteen bytes after the "[" (word_scan.h)
//    has its lowest clear bit where the run ends, unless all sixteen are set.
// 2. Mostly one space and the quote follow the name: the space is then the
//    whole run, as the quote is none.
// 3. The value: its bytes before the next quote are those below the lowest
//    set bit of the quote mask of its sixteen bytes, or of the blocks after
//    them, taken while a block and the byte after it are in the text; past
//    them, those before the quote that FindByte finds (byte_scan.h).
// 4. The rest are the plain way's tests: a value of one byte at least, and
//    "]" right after its closing quote.
// 5. The tag section's scan: the bytes of the value in each block are added
//    to it as AddTagValueBlock takes them (tag_section_scan.h), or, past the
//    blocks, the whole value as AddTagValue takes it; to a copy, which
//    becomes the scan once the pair is found.
// A name of sixteen bytes or more, or other whitespace after it, is left to
// the plain way. The slack holds both loads and the byte after the second:
// the "[", fifteen bytes of name at most, the space, the quote, the value's
// sixteen and one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pgn/game/tag_pair.h"
#include "pgn/scanners/byte_scan.h"
#include "pgn/scanners/tag_section_scan.h"
#include "pgn/scanners/word_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

// The bytes that must be there from a pair's "[" on for the blocks to hold
// it: both loads.
inline constexpr std::size_t kTagPairBlocksSlack = 35;

// What the blocks tell of the pair at a "[": none there, the pair, or
// nothing (left to the plain way).
enum class TTagPairBlocks : std::uint8_t { none, pair, undecided };

#if defined(__SSE2__)
// The pair at `at`, a "[" of `text` with kTagPairBlocksSlack bytes from it
// on, in `pair` when there is one, with its value added to `tagSection`
// (AddTagValue, tag_section_scan.h).
inline TTagPairBlocks TagPairFromBlocks(std::string_view text, std::size_t at, TTagPair& pair,
                                        TTagSectionScan& tagSection) {
  const char* const data = text.data();
  const auto load = [data](std::size_t from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
  };
  const unsigned words = WordBytes(load(at + 1));
  if ((words & 1) == 0) return TTagPairBlocks::none;
  const auto nameSize = static_cast<std::size_t>(std::countr_one(words));
  const std::size_t nameEnd = at + 1 + nameSize;
  if (nameSize == sizeof(__m128i) || data[nameEnd] != ' ' || data[nameEnd + 1] != '"') {
    return TTagPairBlocks::undecided;
  }
  const std::size_t valueStart = nameEnd + 2;
  const __m128i valueBytes = load(valueStart);
  const auto quotes =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(valueBytes, _mm_set1_epi8('"'))));
  if (quotes != 0) {
    // Within the slack, with the byte after it.
    if ((quotes & 1) != 0) return TTagPairBlocks::none;
    const auto valueSize = static_cast<std::size_t>(std::countr_zero(quotes));
    if (data[valueStart + valueSize + 1] != ']') return TTagPairBlocks::none;
    pair = {std::string_view(data + at + 1, nameSize),
            std::string_view(data + valueStart, valueSize)};
    // The bits up to the closing quote's.
    AddTagValueBlock(tagSection, text, valueStart, valueBytes, quotes ^ (quotes - 1));
    return TTagPairBlocks::pair;
  }
  // A longer value: block after block while a block and the byte after it
  // are left, and the section's scan added to only once it is a pair's.
  TTagSectionScan added = tagSection;
  std::size_t blockAt = valueStart;
  __m128i bytes = valueBytes;
  unsigned blockQuotes = 0;
  bool plain = false;
  for (;;) {
    AddTagValueBlock(added, text, blockAt, bytes, blockQuotes ^ (blockQuotes - 1));
    if (blockQuotes != 0) break;
    blockAt += sizeof(__m128i);
    if (text.size() - blockAt <= sizeof(__m128i)) {
      plain = true;
      break;
    }
    bytes = load(blockAt);
    blockQuotes = BytesEqual(bytes, '"');
  }
  const std::size_t valueEnd =
      plain ? FindByte(text, blockAt, '"')
            : blockAt + static_cast<std::size_t>(std::countr_zero(blockQuotes));
  if (valueEnd == std::string_view::npos || valueEnd + 1 == text.size() ||
      data[valueEnd + 1] != ']') {
    return TTagPairBlocks::none;
  }
  pair = {std::string_view(data + at + 1, nameSize),
          std::string_view(data + valueStart, valueEnd - valueStart)};
  if (plain) AddLongTagValue(added, pair.value);
  tagSection = added;
  return TTagPairBlocks::pair;
}
#endif

}  // namespace quorvel
