#include "driver/hand_over_queue.h"

#include <exception>
#include <new>

#include "driver/hand_over.h"

namespace quorvel {

std::unique_ptr<THandOverQueue> THandOverQueue::Create(int descriptor, TWriter writer) noexcept {
  const bool threaded = writer == TWriter::thread;
  std::unique_ptr<THandOverQueue> queue(
      new (std::nothrow) THandOverQueue(descriptor, threaded ? kBuffers : kBurstBuffers));
  if (queue == nullptr || !threaded) return queue;
  try {
    queue->thread_ = std::thread(&THandOverQueue::Run, queue.get());
  } catch (const std::exception&) {
    // std::system_error for a limit on threads or address space, or
    // std::bad_alloc for the thread's state.
    return nullptr;
  }
  queue->threaded_ = true;
  return queue;
}

THandOverQueue::~THandOverQueue() {
  if (thread_.joinable()) Finish();
}

char* THandOverQueue::Seal(std::size_t rest) noexcept {
  const std::uint64_t index = sealed_;
  causeEnds_[index & (capacity_ - 1)] = (index + 1) * kBufferSize + rest;
  sealed_ = index + 1;
  if (!threaded_) {
    // A burst when every buffer is taken; after a failed call, each further
    // buffer at once, as the thread would hand it over.
    if (settling_ || sealed_ - next_ == capacity_) HandOverSealed(sealed_, false);
  } else {
    sealedShared_.store(sealed_);
    if (threadWaits_.load()) {
      const std::lock_guard lock(mutex_);
      threadWake_.notify_one();
    }
    if (sealed_ - handedSeen_ >= capacity_) {
      handedSeen_ = handedShared_.load(std::memory_order_acquire);
      if (sealed_ - handedSeen_ >= capacity_) WaitForRoom();
    }
  }
  if (failed_.load(std::memory_order_acquire)) return nullptr;
  return Buffer(sealed_, capacity_);
}

void THandOverQueue::WaitForRoom() noexcept {
  // Half the buffers, so that the caller sleeps and wakes once while the
  // thread hands over hundreds.
  std::unique_lock lock(mutex_);
  callerWaits_.store(true);
  callerWake_.wait(lock, [this] {
    handedSeen_ = handedShared_.load();
    return sealed_ - handedSeen_ <= capacity_ / 2 || failed_.load();
  });
  callerWaits_.store(false);
}

std::optional<std::string_view> THandOverQueue::Finish() noexcept {
  if (threaded_) {
    {
      const std::lock_guard lock(mutex_);
      finishing_ = true;
    }
    threadWake_.notify_one();
    thread_.join();
    threaded_ = false;
  } else if (!failed_.load()) {
    HandOverSealed(sealed_, true);
  }
  if (!failed_.load()) return std::nullopt;
  return std::string_view(Buffer(next_, capacity_),
                          static_cast<std::size_t>(settledEnd_ - next_ * kBufferSize));
}

void THandOverQueue::HandOverSealed(std::uint64_t sealed, bool final) noexcept {
  for (; next_ < sealed; ++next_) {
    const std::uint64_t causeEnd = causeEnds_[next_ & (writerCapacity_ - 1)];
    if (settling_ && causeEnd != settledEnd_) break;
    if (!HandOver(descriptor_, Buffer(next_, writerCapacity_), kBufferSize) && !settling_) {
      settling_ = true;
      settledEnd_ = causeEnd;
    }
    handedShared_.store(next_ + 1);
    if (callerWaits_.load() &&
        sealedShared_.load(std::memory_order_relaxed) - (next_ + 1) <= writerCapacity_ / 2) {
      const std::lock_guard lock(mutex_);
      callerWake_.notify_one();
    }
  }
  if (!settling_ || (next_ == sealed && !final)) return;
  const std::lock_guard lock(mutex_);
  failed_.store(true);
  callerWake_.notify_one();
}

void THandOverQueue::Run() noexcept {
  TakeOwnDescriptorTable();
  for (bool final = false; !final && !failed_.load();) {
    const std::uint64_t sealed = WaitSealed(final);
    HandOverSealed(sealed, final);
  }
}

std::uint64_t THandOverQueue::WaitSealed(bool& final) noexcept {
  std::uint64_t sealed = sealedShared_.load(std::memory_order_acquire);
  if (next_ < sealed) return sealed;
  std::unique_lock lock(mutex_);
  threadWaits_.store(true);
  threadWake_.wait(lock, [&] {
    sealed = sealedShared_.load();
    return next_ < sealed || finishing_;
  });
  threadWaits_.store(false);
  // Read under the lock, after the caller's last seal: the count is final.
  final = finishing_;
  return sealed;
}

}  // namespace quorvel
