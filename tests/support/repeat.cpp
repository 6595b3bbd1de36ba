/*
 * Builds repeated text, reserving the full length first so that appending need not reallocate.
 */
#include "support/repeat.h"

namespace quorvel {

std::string Repeat(std::string_view text, std::size_t count) {
  std::string result;
  result.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) result.append(text);
  return result;
}

}  // namespace quorvel
