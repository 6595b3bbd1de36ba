/*
 * Reads the soft limits on address space and data segment; a failed getrlimit counts as no limit.
 */
#include "common/memory_limit.h"

#include <sys/resource.h>

namespace quorvel {

namespace {

bool Limited(int resource) noexcept {
  rlimit limit{};
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

bool MemoryLimited() noexcept { return Limited(RLIMIT_AS) || Limited(RLIMIT_DATA); }

}  // namespace quorvel
