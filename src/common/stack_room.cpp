#include "common/stack_room.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

namespace quorvel {

bool StackHasRoom(std::size_t bytes) noexcept {
  if (gettid() == getpid()) {
    // Reading the main thread's bounds would take a look into
    // /proc/self/maps; its limit tells enough, since main's callers take
    // little of it.
    rlimit limit{};
    return getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           limit.rlim_cur >= 2 * bytes;
  }
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return true;
  void* lowest = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return true;
  const char here = 0;
  const auto position = reinterpret_cast<std::uintptr_t>(&here);
  const auto bottom = reinterpret_cast<std::uintptr_t>(lowest);
  return position < bottom || position - bottom >= bytes;
}

}  // namespace quorvel
