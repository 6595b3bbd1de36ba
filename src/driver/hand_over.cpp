#include "driver/hand_over.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {

namespace {

// Keeps HandOver small enough for the optimiser to inline it into the
// writer's loop, about 20 instructions a call, for every call that takes all
// its bytes: nearly every call. The rest of a hand-over after a call that did
// not take every byte, `written` being what that call returned.
[[gnu::cold, gnu::noinline]] bool HandOverRest(int descriptor, const char* data, std::size_t count,
                                               ssize_t written) noexcept {
  for (;;) {
    if (written > 0) {
      // A terminal takes part of a call when the process is stopped and
      // continued in it, or when it is non-blocking and its reader slow; a
      // socket when it is non-blocking. A full disk or a file-size limit
      // answers the next call with its error.
      data += written;
      count -= static_cast<std::size_t>(written);
    } else if (written == 0) {
      return false;
    } else if (errno != EINTR) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      pollfd writable{descriptor, POLLOUT, 0};
      // Whatever poll reports, the next write tells whether the bytes went
      // out.
      while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
      }
    }
    written = write(descriptor, data, count);
    if (written >= 0 && static_cast<std::size_t>(written) == count) return true;
  }
}

}  // namespace

bool HandOver(int descriptor, const char* data, std::size_t count) noexcept {
  const ssize_t written = write(descriptor, data, count);
  if (written >= 0 && static_cast<std::size_t>(written) == count) return true;
  return HandOverRest(descriptor, data, count, written);
}

}  // namespace quorvel
