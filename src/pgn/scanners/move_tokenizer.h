#pragma once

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

}  // namespace quorvel
