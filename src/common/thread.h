#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace quorvel {

// A thread that quorvel starts, with a stack of kStackSize whatever
// RLIMIT_STACK says: by default a thread's stack is as large as that limit,
// which a user may set to a few KiB. Joined when it goes out of scope.
class TThread {
 public:
  // Room for the program's own frames many times over, also with a
  // sanitizer's larger ones: the engines keep their backtracking on the
  // heap. Pages that are never touched cost address space alone.
  static constexpr std::size_t kStackSize = std::size_t{1} << 20;

  TThread() = default;
  // Runs `body` on a new thread. Raises std::system_error when the thread
  // cannot be started (a limit on processes or address space), and
  // std::bad_alloc when its state cannot be had.
  explicit TThread(std::function<void()> body);
  TThread(TThread&& other) noexcept;
  TThread& operator=(TThread&& other) noexcept;
  ~TThread() { Join(); }

  bool Joinable() const noexcept { return joinable_; }
  // Waits for the thread to end, if it runs.
  void Join() noexcept;

 private:
  pthread_t thread_{};
  bool joinable_ = false;
};

}  // namespace quorvel
