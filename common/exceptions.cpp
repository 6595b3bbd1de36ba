#include "common/exceptions.h"

#include <execinfo.h>

#include <utility>

namespace quorvel {

Exception::Exception(std::string message) : message_(std::move(message)) {
  // One more frame than kept: the first is this constructor itself.
  std::array<void*, kMaxCallerFrames + 2> stack;
  const int depth = backtrace(stack.data(), static_cast<int>(stack.size()));
  for (int i = 1; i < depth; ++i) frames_[frameCount_++] = stack[i];
}

std::string ListIndexMessage(std::size_t index) {
  return "List index (" + std::to_string(index) + ") out of bounds";
}

}  // namespace quorvel
