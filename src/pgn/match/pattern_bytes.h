#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvel {

// The byte sets of the patterns' classes, as matcher.h defines them: \s is
// tab, line feed, form feed, carriage return and space; \w is digits,
// letters and "_"; \d is digits. Bytes above 127 are in none of them.
// As one look-up, since the reader asks it of nearly every byte of move
// text.
inline constexpr std::array<bool, 256> kPatternSpaceBytes = [] {
  std::array<bool, 256> space{};
  for (const char byte : {' ', '\t', '\n', '\f', '\r'})
    space[static_cast<unsigned char>(byte)] = true;
  return space;
}();

constexpr bool IsPatternSpace(char byte) {
  return kPatternSpaceBytes[static_cast<unsigned char>(byte)];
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

}  // namespace quorvel
