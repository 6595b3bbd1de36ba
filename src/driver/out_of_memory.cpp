#include "driver/out_of_memory.h"

#include <array>
#include <cstddef>
#include <span>

#include "common/raise_site.h"

namespace quorvel {

namespace {

// std::bad_alloc with the frames of the failed allocation. Made from the
// emergency pool that the C++ runtime keeps for exceptions, when memory
// has run out.
class TAllocationFailure : public std::bad_alloc {
 public:
  QUORVEL_RAISER TAllocationFailure() noexcept {
    count_ = TakeFrames(frames_, TRaiseSite::ownCaller);
    // An allocation of the C++ library's own, with none of ours above it.
    if (count_ == 0) count_ = TakeFrames(frames_, TRaiseSite::caller);
  }

  std::span<void* const> Frames() const { return {frames_.data(), count_}; }

 private:
  std::array<void*, Exception::kMaxCallerFrames + 1> frames_{};
  std::size_t count_ = 0;
};

// Called by operator new when it finds no memory; what it raises leaves
// operator new, or is caught by its nothrow form.
[[noreturn]] QUORVEL_RAISER void RaiseAllocationFailure() { throw TAllocationFailure(); }

}  // namespace

void RememberWhereAllocationsFail() { std::set_new_handler(RaiseAllocationFailure); }

EOutOfMemory OutOfMemory(const std::bad_alloc& failure) {
  if (const auto* remembered = dynamic_cast<const TAllocationFailure*>(&failure)) {
    return EOutOfMemory("Out of memory", remembered->Frames());
  }
  return EOutOfMemory("Out of memory");
}

}  // namespace quorvel
