#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// A tag pair as the tag-pair search finds it in a text: its name and value,
// views of that text.
struct TTagPair {
  std::string_view name;
  std::string_view value;

  // The position in `text`, which holds the pair, right after it: a tag pair
  // ends with the quote and the "]" after its value.
  std::size_t EndIn(std::string_view text) const {
    return static_cast<std::size_t>(value.data() + value.size() + 2 - text.data());
  }
};

}  // namespace quorvel
