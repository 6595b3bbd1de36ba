#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {

// Buys: the tokens of full moves found eight bytes at a time, with one addition per word, and a
// token's bytes as one number to look it up by. Applies to the move text of every game.
//
// The tokens (runs of non-whitespace bytes) of a text of full moves, one
// after another. Such a text holds nothing but whitespace, digits, dots, the
// letters and signs of moves and those of termination markers: all ASCII,
// and none of them up to the space but whitespace. That lets the tokenizer tell
// whitespace from the rest eight bytes at a time, with one addition.
class TMoveTokenizer {
 public:
  // Tokens of up to this many bytes come with their key.
  static constexpr std::size_t kMaxKeyLength = 7;

  explicit TMoveTokenizer(std::string_view fullMoves) : text_(fullMoves) {}

  // Moves to the next token; false when there is none.
  bool Next();

  std::string_view Token() const { return text_.substr(start_, length_); }

  // The token's bytes as one number, the first in the lowest byte, when it
  // has at most kMaxKeyLength bytes; never 0 then. 0 for a longer token.
  std::uint64_t Key() const { return key_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  std::size_t length_ = 0;
  std::uint64_t key_ = 0;
};

// A token of any text, found as fast where the bytes allow it: where it ends
// (at the first \s byte from its start on, or the text's end), and its key
// as TMoveTokenizer gives it, when the token has at most kMaxKeyLength
// bytes, all of them between the space and 128, and the text holds eight
// bytes from its start on; else 0.
struct TTextToken {
  std::size_t end;
  std::uint64_t key;
};

TTextToken TokenAt(std::string_view text, std::size_t start);

// The top bit of each byte of a word.
inline constexpr std::uint64_t kTopBits = 0x8080808080808080u;

// The top bit of each byte of `word` that is not whitespace: for an ASCII
// byte, adding 0x5F reaches 0x80 exactly when the byte is above the space,
// and never carries into the next byte.
constexpr std::uint64_t VisibleBytes(std::uint64_t word) {
  return (word + 0x5F5F5F5F5F5F5F5Fu) & kTopBits;
}

// Of eight bytes of text, the first in the lowest byte: the top bit of each
// byte up to the space where all of them are ASCII, else 0. The lowest such
// byte ends the token that they begin where it is \s.
constexpr std::uint64_t ShortTokenEnds(std::uint64_t word) {
  if ((word & kTopBits) != 0) return 0;
  return ~VisibleBytes(word) & kTopBits;
}

// The length of the token at the start of eight bytes whose `ends` (not 0)
// are the top bits of the bytes up to the space, as ShortTokenEnds gives them.
constexpr std::size_t ShortTokenLength(std::uint64_t ends) {
  return static_cast<unsigned>(std::countr_zero(ends)) / 8;
}

// The key of that token, of the bytes of `word` below the lowest of `ends`:
// `ends ^ (ends - 1)` sets the bits up to and with that byte's top bit.
constexpr std::uint64_t ShortTokenKey(std::uint64_t word, std::uint64_t ends) {
  return word & ((ends ^ (ends - 1)) >> 8);
}

}  // namespace quorvel
