#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// A tag pair of the standard notation: "[", the name (letters, digits and
// "_"), the value in double quotes and "]", with any whitespace after "[",
// between the parts and before "]". The value is one line; inside it, \"
// stands for a quote and \\ for a backslash, and a quote that is not
// followed by "]" (whitespace between) is a quote of the value.
struct TStandardTagPair {
  std::string_view name;
  std::string_view value;  // as written, escapes included
  bool escaped = false;    // whether the value holds a backslash
  std::size_t end = 0;     // just past the "]"
};

// The tag pair that begins with the "[" at `at` in `text`, or nothing when
// the text there is none. Reads no further than the line of the value's
// opening quote, and the whitespace after it. Where it finds none because
// the text ends first, it sets `*cut` (when given): more text could make
// one.
std::optional<TStandardTagPair> ReadTagPair(std::string_view text, std::size_t at,
                                            bool* cut = nullptr);

// Appends `value` to `out` with its escapes replaced by the bytes they stand
// for; a backslash before any other byte stands for itself.
void AppendUnescaped(std::string_view value, std::string& out);

}  // namespace quorvel
