#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <span>

#include "common/raise_site.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

// std::bad_alloc that remembers where the allocation failed: the first of
// the program's own frames above operator new and the C++ library, or above
// the raise helper, and the callers above it. Made from the emergency pool
// that the C++ runtime keeps for exceptions when memory has run out.
class TAllocationFailure : public std::bad_alloc {
 public:
  QUORVEL_RAISER TAllocationFailure() noexcept;

  std::span<void* const> Frames() const { return {frames_.data(), count_}; }

 private:
  std::array<void*, Exception::kMaxCallerFrames + 1> frames_{};
  std::size_t count_ = 0;
};

// Raises TAllocationFailure for its caller, where memory could not be had.
[[noreturn]] QUORVEL_RAISER void RaiseAllocationFailure();

}  // namespace quorvel
