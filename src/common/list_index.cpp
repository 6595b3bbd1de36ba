/*
 * Builds the out-of-range message: 7 gives "List index (7) out of bounds".
 */
#include "common/list_index.h"

namespace quorvel {

std::string ListIndexMessage(std::size_t index) {
  return "List index (" + std::to_string(index) + ") out of bounds";
}

}  // namespace quorvel
