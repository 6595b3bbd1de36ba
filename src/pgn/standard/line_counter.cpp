/*
 * Turns byte positions into lines and columns, counting only the line feeds between the last
 * position asked and the new one.
 */
#include "pgn/standard/line_counter.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

TLineCounter::TPlace TLineCounter::Locate(std::string_view part, std::size_t offset,
                                          std::size_t position) {
  if (counted_ < position) {
    const char* const from = part.data() + (counted_ - offset);
    const std::size_t size = position - counted_;
    const auto feeds = static_cast<std::size_t>(std::count(from, from + size, '\n'));
    if (feeds != 0) {
      line_ += feeds;
      const auto* last = static_cast<const char*>(memrchr(from, '\n', size));
      // With `offset` 100 and the last line feed at index 4 of `part`, the new line starts at 105.
      lineStart_ = offset + static_cast<std::size_t>(last - part.data()) + 1;
    }
    counted_ = position;
  }
  return {line_, position - lineStart_ + 1};
}

}  // namespace quorvel
