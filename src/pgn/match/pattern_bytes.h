#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {

// The byte sets of the patterns' classes, as matcher.h defines them: \s is
// tab, line feed, form feed, carriage return and space; \w is digits,
// letters and "_"; \d is digits. Bytes above 127 are in none of them.
// As one test of a bit, since the reader asks it of nearly every byte of
// move text: the bits of the five bytes, all below 64.
constexpr bool IsPatternSpace(char byte) {
  constexpr std::uint64_t kSpaces = std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
                                    std::uint64_t{1} << '\n' | std::uint64_t{1} << '\f' |
                                    std::uint64_t{1} << '\r';
  const auto value = static_cast<unsigned char>(byte);
  return value <= ' ' && ((kSpaces >> value) & 1) != 0;
}

constexpr bool IsPatternDigit(char byte) { return byte >= '0' && byte <= '9'; }

// As one look-up, since the reader asks it of every byte of a tag name.
inline constexpr std::array<bool, 256> kPatternWordBytes = [] {
  std::array<bool, 256> word{};
  for (unsigned byte = 0; byte < word.size(); ++byte) {
    word[byte] = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= 'A' && byte <= 'Z') || byte == '_';
  }
  return word;
}();

constexpr bool IsPatternWord(char byte) {
  return kPatternWordBytes[static_cast<unsigned char>(byte)];
}

// The end of the run of \s bytes of `text` that begins at `at`.
constexpr std::size_t SpaceEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsPatternSpace(text[at])) ++at;
  return at;
}

// The move pattern's classes: a file, a rank, a piece letter and the pieces
// a pawn may promote to.
constexpr bool IsFile(char byte) { return byte >= 'a' && byte <= 'h'; }
constexpr bool IsRank(char byte) { return byte >= '1' && byte <= '8'; }
constexpr bool IsPromotionPiece(char byte) {
  return byte == 'N' || byte == 'B' || byte == 'R' || byte == 'Q';
}
constexpr bool IsPiece(char byte) { return IsPromotionPiece(byte) || byte == 'P' || byte == 'K'; }

}  // namespace quorvel
