#include "pgn/standard/line_counter.h"

#include <cstring>

namespace quorvel {

TLineCounter::TPlace TLineCounter::Locate(std::size_t position) {
  const char* const data = text_.data();
  while (counted_ < position) {
    const void* found = std::memchr(data + counted_, '\n', position - counted_);
    if (found == nullptr) {
      counted_ = position;
      break;
    }
    counted_ = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
    ++line_;
    lineStart_ = counted_;
  }
  return {line_, position - lineStart_ + 1};
}

}  // namespace quorvel
