#include "pgn/scanners/move_tokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pgn/match/pattern_bytes.h"

namespace quorvel {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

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

// The top bit of each byte of `word` that is not whitespace: for an ASCII
// byte, adding 0x5F reaches 0x80 exactly when the byte is above the space,
// and never carries into the next byte.
constexpr std::uint64_t Visible(std::uint64_t word) {
  return (word + 0x5F5F5F5F5F5F5F5Fu) & kHighBits;
}

}  // namespace

bool TMoveTokenizer::Next() {
  std::size_t start = start_ + length_;
  for (;;) {
    if (start >= text_.size()) return false;
    const std::uint64_t visible = Visible(WordAt(text_, start));
    if (visible != 0) {
      start += static_cast<std::size_t>(std::countr_zero(visible)) / 8;
      break;
    }
    start += sizeof visible;
  }
  const std::uint64_t word = WordAt(text_, start);
  const std::uint64_t blank = ~Visible(word) & kHighBits;
  start_ = start;
  if (blank != 0) {
    // The lowest blank byte ends the token, within these eight bytes.
    length_ = static_cast<std::size_t>(std::countr_zero(blank)) / 8;
    key_ = word & ((std::uint64_t{1} << (8 * length_)) - 1);
    return true;
  }
  std::size_t end = start + sizeof word;
  while (end < text_.size() && Visible(WordAt(text_, end)) == kHighBits) end += sizeof word;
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
    const std::uint64_t low = ~Visible(word) & kHighBits;
    if ((word & kHighBits) == 0 && low != 0) {
      const auto length = static_cast<std::size_t>(std::countr_zero(low)) / 8;
      if (IsPatternSpace(text[start + length])) {
        return {start + length, word & ((std::uint64_t{1} << (8 * length)) - 1)};
      }
    }
  }
  std::size_t end = start;
  while (end < text.size() && !IsPatternSpace(text[end])) ++end;
  return {end, 0};
}

}  // namespace quorvel
