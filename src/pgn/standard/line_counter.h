#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// Lines and columns of positions in a text, both from 1, for positions
// asked in ascending order: each call counts the line feeds since the last,
// so that all calls together read the text once.
class TLineCounter {
 public:
  // Columns on the first line count from `begin` (past a byte-order mark).
  TLineCounter(std::string_view text, std::size_t begin) : text_(text), lineStart_(begin) {}

  struct TPlace {
    std::size_t line;
    std::size_t column;
  };

  // The place of `position`, which is not below the last one asked.
  TPlace Locate(std::size_t position);

 private:
  std::string_view text_;
  std::size_t counted_ = 0;  // the line feeds before here are counted
  std::size_t line_ = 1;
  std::size_t lineStart_;
};

}  // namespace quorvel
