#include "common/allocation_failure.h"

namespace quorvel {

QUORVEL_RAISER TAllocationFailure::TAllocationFailure() noexcept {
  count_ = TakeFrames(frames_, TRaiseSite::ownCaller);
  // An allocation of the C++ library's own, with none of ours above it.
  if (count_ == 0) count_ = TakeFrames(frames_, TRaiseSite::caller);
}

[[noreturn]] QUORVEL_RAISER void RaiseAllocationFailure() { throw TAllocationFailure(); }

}  // namespace quorvel
