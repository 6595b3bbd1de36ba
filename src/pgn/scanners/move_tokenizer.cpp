#include "pgn/scanners/move_tokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pgn/match/pattern_bytes.h"

namespace quorvel {

namespace {

// The eight bytes of `text` from `start` on, the first in the lowest byte;
// spaces past its end.
std::uint64_t WordAt(std::string_view text, std::size_t start) {
  std::uint64_t word = 0x2020202020202020u;
  if (std::endian::native == std::endian::little && text.size() - start >= sizeof word) {
    std::memcpy(&word, text.data() + start, sizeof word);
    return word;
  }
  const std::size_t count = std::min(text.size() - start, sizeof word);
  for (std::size_t i = 0; i < count; ++i) {
    word &= ~(std::uint64_t{0xFF} << (8 * i));
    word |= std::uint64_t{static_cast<unsigned char>(text[start + i])} << (8 * i);
  }
  return word;
}

}  // namespace

bool TMoveTokenizer::Next() {
  std::size_t start = start_ + length_;
  for (;;) {
    if (start >= text_.size()) return false;
    const std::uint64_t visible = VisibleBytes(WordAt(text_, start));
    if (visible != 0) {
      start += static_cast<std::size_t>(std::countr_zero(visible)) / 8;
      break;
    }
    start += sizeof visible;
  }
  const std::uint64_t word = WordAt(text_, start);
  const std::uint64_t blank = ~VisibleBytes(word) & kTopBits;
  start_ = start;
  if (blank != 0) {
    // The lowest blank byte ends the token, within these eight bytes.
    length_ = ShortTokenLength(blank);
    key_ = ShortTokenKey(word, blank);
    return true;
  }
  std::size_t end = start + sizeof word;
  while (end < text_.size() && VisibleBytes(WordAt(text_, end)) == kTopBits) end += sizeof word;
  while (end < text_.size() && static_cast<unsigned char>(text_[end]) > ' ') ++end;
  length_ = end - start;
  key_ = 0;
  return true;
}

TTextToken TokenAt(std::string_view text, std::size_t start) {
  // Where the eight bytes are all ASCII, only one up to the space can be
  // \s, and the first such one is checked.
  if (std::endian::native == std::endian::little && text.size() - start >= sizeof(std::uint64_t)) {
    const std::uint64_t word = WordAt(text, start);
    const std::uint64_t ends = ShortTokenEnds(word);
    if (ends != 0 && IsPatternSpace(text[start + ShortTokenLength(ends)])) {
      return {start + ShortTokenLength(ends), ShortTokenKey(word, ends)};
    }
  }
  std::size_t end = start;
  while (end < text.size() && !IsPatternSpace(text[end])) ++end;
  return {end, 0};
}

}  // namespace quorvel
