/*
 * Scans a bracketed tag pair and, apart from that, turns a value as written into its plain bytes.
 * The name and value are views into the caller's text, so they last no longer than it does.
 * Reading only notes that a backslash was seen; AppendUnescaped does the replacing, by the same
 * escape rule.
 */
#include "pgn/standard/standard_tag_pair.h"

#include "pgn/match/pattern_bytes.h"

namespace quorvel {

std::optional<TStandardTagPair> ReadTagPair(std::string_view text, std::size_t at, bool* cut) {
  auto endsFirst = [cut] {
    if (cut != nullptr) *cut = true;
    return std::nullopt;
  };
  std::size_t position = SpaceEnd(text, at + 1);
  const std::size_t nameStart = position;
  while (position < text.size() && IsPatternWord(text[position])) ++position;
  if (position == text.size()) return endsFirst();
  if (position == nameStart) return std::nullopt;
  TStandardTagPair pair;
  pair.name = text.substr(nameStart, position - nameStart);
  position = SpaceEnd(text, position);
  if (position == text.size()) return endsFirst();
  if (text[position] != '"') return std::nullopt;
  const std::size_t valueStart = ++position;
  for (; position < text.size(); ++position) {
    const char byte = text[position];
    if (byte == '\n') return std::nullopt;
    if (byte == '\\') {
      pair.escaped = true;
      // Stepping over the escaped byte keeps it from closing the value: in "a\"] b"] the value
      // runs on to b, past the first bracket.
      if (position + 1 < text.size() && (text[position + 1] == '"' || text[position + 1] == '\\')) {
        ++position;
      }
      continue;
    }
    if (byte != '"') continue;
    const std::size_t close = SpaceEnd(text, position + 1);
    if (close < text.size() && text[close] == ']') {
      pair.value = text.substr(valueStart, position - valueStart);
      pair.end = close + 1;
      return pair;
    }
  }
  return endsFirst();
}

void AppendUnescaped(std::string_view value, std::string& out) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\')) {
      ++i;
    }
    out.push_back(value[i]);
  }
}

}  // namespace quorvel
