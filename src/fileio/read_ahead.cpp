/*
 * A ring of buffers between one filling thread and one reader. Run claims a slot once Read has
 * emptied it, Fill loads it from the inner input, and Read copies it out; the bytes move outside
 * the lock, which guards only the counts and states. An end or a failure is published together
 * with the last buffer, so Read meets it after the bytes before it.
 */
#include "fileio/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "quorvel/common/exceptions.h"

namespace quorvel {

TReadAhead::TReadAhead(std::unique_ptr<TInput> input) : input_(std::move(input)) {
  for (std::unique_ptr<char[]>& buffer : buffers_) buffer.reset(new char[kBufferSize]);
  try {
    thread_ = TThread([this] { Run(); });
  } catch (const std::exception&) {
    // std::system_error for a limit on threads or address space, or
    // std::bad_alloc for the thread's state: Read reads the input itself.
  }
}

TReadAhead::~TReadAhead() {
  // Without this, Join could wait forever for a thread that sleeps until a slot is free or blocks
  // in the inner Read.
  Interrupt();
  thread_.Join();
}

std::size_t TReadAhead::Read(char* buffer, std::size_t size) {
  if (!thread_.Joinable()) return input_->Read(buffer, size);
  std::size_t copied = 0;
  std::unique_lock lock(mutex_);
  while (copied < size) {
    if (interrupted_) throw EReadError("Stream read error", ECANCELED);
    if (emptied_ == filled_) {
      // Returns what the buffers held, without waiting for more.
      if (copied > 0) break;
      if (ended_) {
        if (failure_) std::rethrow_exception(failure_);
        break;
      }
      filledSignal_.wait(lock);
      continue;
    }
    const std::size_t slot = emptied_ % kBuffers;
    const std::size_t count = std::min(sizes_[slot] - offset_, size - copied);
    // The thread leaves a filled buffer alone until it is emptied.
    lock.unlock();
    std::memcpy(buffer + copied, buffers_[slot].get() + offset_, count);
    lock.lock();
    copied += count;
    offset_ += count;
    // Also true at once for a last buffer of 0 bytes, left when the input ends exactly at a
    // buffer's edge.
    if (offset_ == sizes_[slot]) {
      ++emptied_;
      offset_ = 0;
      emptiedSignal_.notify_one();
    }
  }
  return copied;
}

void TReadAhead::Interrupt() noexcept {
  {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  filledSignal_.notify_all();
  emptiedSignal_.notify_all();
  input_->Interrupt();
}

void TReadAhead::Run() noexcept {
  for (std::uint64_t index = 0;; ++index) {
    {
      std::unique_lock lock(mutex_);
      // Counts never wrap to slot numbers: with index 6 and emptied_ 2, four buffers are full and
      // slot 2 is still unread, so the thread waits until emptied_ is 3.
      emptiedSignal_.wait(lock, [&] { return interrupted_ || index - emptied_ < kBuffers; });
      if (interrupted_) return;
    }
    if (Fill(index % kBuffers)) return;
  }
}

bool TReadAhead::Fill(std::size_t slot) noexcept {
  char* buffer = buffers_[slot].get();
  std::size_t size = 0;
  bool ended = false;
  std::exception_ptr failure;
  try {
    while (size < kBufferSize && !ended) {
      const std::size_t done = input_->Read(buffer + size, kBufferSize - size);
      size += done;
      ended = done == 0;
    }
  } catch (...) {
    failure = std::current_exception();
    ended = true;
  }
  {
    const std::lock_guard lock(mutex_);
    sizes_[slot] = size;
    ++filled_;
    ended_ = ended;
    failure_ = std::move(failure);
  }
  filledSignal_.notify_one();
  return ended;
}

}  // namespace quorvel
