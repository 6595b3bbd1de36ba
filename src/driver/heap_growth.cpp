#include "driver/heap_growth.h"

#include <malloc.h>

#include "common/memory_limit.h"

namespace quorvel {

namespace {

constexpr int kHeapStep = 8 << 20;

}  // namespace

void GrowHeapsInLargeSteps() noexcept {
  if (MemoryLimited()) return;
  // A refusal leaves malloc as it was: slower to grow, no less correct.
  static_cast<void>(mallopt(M_TOP_PAD, kHeapStep));
}

}  // namespace quorvel
