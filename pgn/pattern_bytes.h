#pragma once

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

}  // namespace quorvel
