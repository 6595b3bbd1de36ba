#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// Lines and columns of positions in an input, both from 1, for positions
// asked in ascending order: each call counts the line feeds since the last,
// so that all calls together read the input once. The input may be handed
// over in parts (the windows of a stream) as long as each call's part holds
// the bytes from the position asked last.
class TLineCounter {
 public:
  // Columns on the first line count from `begin` (past a byte-order mark).
  explicit TLineCounter(std::size_t begin) : lineStart_(begin) {}

  struct TPlace {
    std::size_t line;
    std::size_t column;
  };

  // The place of `position` in the input, not below the last one asked;
  // `part` holds the input's bytes from `offset` on, to `position` at least.
  TPlace Locate(std::string_view part, std::size_t offset, std::size_t position);

 private:
  std::size_t counted_ = 0;  // the line feeds before here are counted
  std::size_t line_ = 1;
  std::size_t lineStart_;
};

}  // namespace quorvel
