#pragma once

// Buys: what the reader needs of a game's tag section, its first termination marker and whether
// a move number may begin a full move in it, from one pass of sixteen bytes at a time, where a
// pass for each took twice the loads. Applies to the game matches whose scan does not hold it
// (AddTagValue below), on x86-64 with the fast paths.
//
// The argument: one load of sixteen bytes serves both tests. The marker is
// found as the termination scanner finds it (termination_scanner.h,
// marker_sign_scan.h), the bits of the signs' mask in order, until one
// begins a marker; a sign at the first byte of a block has the last byte of
// the block before to begin with, as the whole text is searched. A move
// number of the patterns, digits, a dot and whitespace, stands in a text
// where a digit, a dot and a whitespace byte stand in a row: the dots are
// the bits of a mask of "." in order, each with the bytes around it tested,
// until one has a digit before it and whitespace after it; a dot at either
// end of the section lacks one. Once one of the two is found the other is sought alone, in the same
// way. The bytes past the last whole sixteen are taken with the section's
// last sixteen, the bits of those before them cleared; a section shorter
// than sixteen bytes, and every one on other processors or with the fast
// paths off, is taken a byte at a time.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pgn/scanners/marker_sign_scan.h"

namespace quorvel {

struct TTagSectionScan {
  // What the termination search finds in the tag section; empty when none.
  std::string_view marker;
  // Whether a digit, a "." and a whitespace byte of the patterns stand in a
  // row in it.
  bool moveNumber = false;
};

TTagSectionScan ScanTagSection(std::string_view tagSection);

// Buys: the same from the values of the tag pairs, as a scan over them finds them, without a pass
// over the tag section of its own. Applies to the games that the game scanner decides, with the
// fast paths.
//
// The argument: a tag section is its tag pairs with whitespace between them,
// and both that it looks for lie within a value. A marker holds none of the
// bytes that stand outside values ("[", "]", the quotes and whitespace) but
// the name's \w bytes, and after a name stands whitespace, which follows no
// marker's first byte; so a marker lies within a value, and a search of the
// value alone finds it there, as every byte it tests is in the value. A move
// number's dot stands in a value, as a name holds no dot, with the digit
// before it and the whitespace after it in the value too, as a quote stands
// on either side of it. So the section's first marker is the first that the
// values, in order, hold, and it holds a move number where one of them does.
// A value's dots and signs may be tested in the whole text as well, as the
// bytes around a value are quotes, which begin no marker and are neither a
// digit nor whitespace. A value of sixteen bytes at most, with seventeen
// bytes from its start in the text, is taken in one block, with the bits
// past its end cleared; a longer one in the blocks that hold it
// (tag_pair_blocks.h), or as the whole text above. In a block a dot is
// tested only between a digit and a byte up to the space, a "-" or "/" only
// after a "0" or "1" (every marker that a "-" or "/" tells begins with one of
// them), a "*" always: the bytes around them are those of the sixteen one
// byte earlier and one later. Tests of a value that come to nothing leave the
// scan as it was, so a value may be added again, whole, after some of its
// blocks. The marker is no longer sought once found, nor the move number.

// Adds to `scan`, that of the tag pairs before, the value `value`, a view of
// `text`: all of them is `scan` of their tag section.
inline void AddTagValue(TTagSectionScan& scan, std::string_view text, std::string_view value);

// The same with the termination scanner's search and a byte-wise test for
// the move number: the plain way, which tests compare with.
TTagSectionScan ScanTagSectionPlainly(std::string_view tagSection);

// A value's block: its dots and signs, and the tests of the bits set.
#if defined(__SSE2__)
unsigned DotsOf(__m128i bytes);
bool AnyMoveNumber(std::string_view text, std::size_t at, unsigned dots);
std::string_view MarkerOfSigns(std::string_view text, std::size_t at, unsigned signs);
#endif
void AddLongTagValue(TTagSectionScan& scan, std::string_view value);

#if defined(__SSE2__)
// Bit i set where byte i of `bytes` equals `byte`.
inline unsigned BytesEqual(__m128i bytes, char byte) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))));
}

// AddTagValue for the bytes of a value in `bytes`, the sixteen of `text` at
// `at`, one byte at least after the text's start and seventeen before its
// end: those of the value and maybe its closing quote, which is neither a
// dot nor a sign, have their bits set in `inValue`.
inline void AddTagValueBlock(TTagSectionScan& scan, std::string_view text, std::size_t at,
                             __m128i bytes, unsigned inValue) {
  // The bytes one before and one after, for the tests of what stands around
  // a dot or before a sign.
  const auto near = [&text, at](std::size_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + offset - 1));
  };
  if (!scan.moveNumber) {
    if (unsigned dots = DotsOf(bytes) & inValue; dots != 0) {
      const __m128i shifted = _mm_add_epi8(near(0), _mm_set1_epi8(static_cast<char>(0x80 - '0')));
      dots &= static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 10)))));
      if (dots != 0) {
        // Whitespace is up to the space.
        const __m128i after = near(2);
        dots &= static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(after, _mm_set1_epi8(' ')), after)));
        if (dots != 0) scan.moveNumber = AnyMoveNumber(text, at, dots);
      }
    }
  }
  if (scan.marker.empty()) {
    if (unsigned signs = MarkerSigns(bytes) & inValue; signs != 0) {
      // "0" and "1" are the bytes that become "1" with the lowest bit set.
      signs &= BytesEqual(bytes, '*') | BytesEqual(_mm_or_si128(near(0), _mm_set1_epi8(1)), '1');
      if (signs != 0) scan.marker = MarkerOfSigns(text, at, signs);
    }
  }
}
#endif

inline void AddTagValue(TTagSectionScan& scan, std::string_view text, std::string_view value) {
#if defined(__SSE2__)
  constexpr std::size_t kBlock = sizeof(__m128i);
  if (value.size() <= kBlock &&
      static_cast<std::size_t>(text.data() + text.size() - value.data()) > kBlock) {
    const auto at = static_cast<std::size_t>(value.data() - text.data());
    AddTagValueBlock(scan, text, at,
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data())),
                     (1u << value.size()) - 1);
    return;
  }
#endif
  AddLongTagValue(scan, value);
}

}  // namespace quorvel
