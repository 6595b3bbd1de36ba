#pragma once

// Reading ahead on a thread of its own: the decompression of a stream runs
// beside the caller's work on its text, so that it costs no more than its own
// speed. Applies to compressed inputs.
//
// The thread fills a few buffers of a MiB with what the inner input gives and
// hands them to Read in order; it waits while all are full, so that memory
// stays bounded. The bytes, their order, the end and the errors (raised after
// every byte before them) are those of the inner input; only the sizes that
// one Read returns differ. Where the system refuses a thread, Read reads the
// inner input itself: same bytes, without the overlap.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "common/thread.h"
#include "fileio/input.h"

namespace quorvel {

class TReadAhead final : public TInput {
 public:
  explicit TReadAhead(std::unique_ptr<TInput> input);
  // Interrupts the inner input and waits for the thread to end.
  ~TReadAhead() override;

  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override;
  void Interrupt() noexcept override;

 private:
  static constexpr std::size_t kBuffers = 4;
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  // The thread's loop: fills the buffers in turn until the input ends.
  void Run() noexcept;
  // Fills buffer `slot` as far as the input allows; true when it has ended or
  // failed.
  bool Fill(std::size_t slot) noexcept;

  std::unique_ptr<TInput> input_;
  std::array<std::unique_ptr<char[]>, kBuffers> buffers_;

  std::mutex mutex_;
  std::condition_variable filledSignal_;
  std::condition_variable emptiedSignal_;
  // Under mutex_: the counts of buffers filled by the thread and of those
  // that Read has emptied (written only by Read), each buffer's size, how the
  // input ended, and whether Interrupt was called.
  std::uint64_t filled_ = 0;
  std::uint64_t emptied_ = 0;
  std::array<std::size_t, kBuffers> sizes_{};
  bool ended_ = false;
  std::exception_ptr failure_;
  bool interrupted_ = false;
  // Read's place in buffer number `emptied_`.
  std::size_t offset_ = 0;

  // Last, so that it is the first to go: no buffer dies before the thread.
  TThread thread_;
};

}  // namespace quorvel
