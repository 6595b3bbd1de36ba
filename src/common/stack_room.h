#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "common/thread.h"

namespace quorvel {

// The free stack that work of unknown depth asks for: many times what
// compiling and running the engines takes, with a sanitizer's larger frames.
constexpr std::size_t kStackRoom = std::size_t{256} << 10;

// Whether the calling thread's stack has `bytes` free below the caller's
// frame. The main thread's stack may grow to RLIMIT_STACK, which a user may
// set to a few KiB; another thread's is the size it was started with. True
// where that cannot be found out.
bool StackHasRoom(std::size_t bytes) noexcept;

// Gives body(), run on the calling thread when its stack has kStackRoom
// free, else on a TThread, whose stack is of its own size, waited for. What
// body raises reaches the caller either way; where the thread cannot be
// started, body runs on the calling thread.
template <typename Body>
auto WithStackRoom(Body&& body) -> decltype(body()) {
  if (StackHasRoom(kStackRoom)) return body();
  std::optional<decltype(body())> result;
  std::exception_ptr error;
  {
    TThread thread;
    try {
      thread = TThread([&] {
        try {
          result.emplace(body());
        } catch (...) {
          error = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      return body();
    }
  }
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

}  // namespace quorvel
