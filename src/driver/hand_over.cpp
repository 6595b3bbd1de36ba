#include "driver/hand_over.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {

bool HandOver(int descriptor, const char* data, std::size_t count) noexcept {
  for (;;) {
    const ssize_t written = write(descriptor, data, count);
    if (written >= 0) return static_cast<std::size_t>(written) == count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd writable{descriptor, POLLOUT, 0};
    // Whatever poll reports, the next write tells whether the bytes went out.
    while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace quorvel
