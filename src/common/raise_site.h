#pragma once

#include <cstddef>
#include <span>

// Marks a function that raises an error on its caller's behalf: the error
// classes' constructors, the helpers that raise them, and what takes the
// frames. Such functions lie in a section of their own, where the frames
// that an error records are known to begin after them; never inlined, so
// that the call to one stays in its caller's own code, whose name the
// address of that call then gives.
#define QUORVEL_RAISER __attribute__((noinline, section("quorvel_raisers")))

namespace quorvel {

// Where the frames that TakeFrames records begin.
enum class TRaiseSite : unsigned char {
  // The first frame that lies outside the raisers.
  caller,
  // The first after those that also lies in the module (the program or the
  // shared library) that holds this code: for a failed allocation, the
  // first of ours above operator new and the C++ library's own functions.
  ownCaller,
};

// Records in `frames` the address of the call in each frame of the calling
// thread's stack, from the raise site on, innermost first, as many as fit;
// gives how many. Allocates nothing.
QUORVEL_RAISER std::size_t TakeFrames(std::span<void*> frames, TRaiseSite site) noexcept;

}  // namespace quorvel
