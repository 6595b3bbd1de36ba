#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// The byte sets of the patterns' classes, as matcher.h defines them: \s is
// tab, line feed, form feed, carriage return and space; \w is digits,
// letters and "_"; \d is digits. Bytes above 127 are in none of them.
constexpr bool IsPatternSpace(char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r' && byte != '\v');
}

constexpr bool IsPatternDigit(char byte) { return byte >= '0' && byte <= '9'; }

constexpr bool IsPatternWord(char byte) {
  return IsPatternDigit(byte) || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         byte == '_';
}

// The end of the run of \s bytes of `text` that begins at `at`.
constexpr std::size_t SpaceEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsPatternSpace(text[at])) ++at;
  return at;
}

}  // namespace quorvel
