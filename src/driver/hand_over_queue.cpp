/*
 * Passes full buffers in order to the write calls, which a second thread makes, or the caller in
 * bursts. Seal raises the count of filled buffers and HandOverSealed the count of written ones;
 * both only grow, and their difference tells how many slots of the ring are taken. With a thread,
 * each side sleeps on its own condition variable under one mutex when it cannot go on. After a
 * failed call the writer finishes the fragment at fault, then sets failed_, which Seal and Finish
 * look at.
 */
#include "driver/hand_over_queue.h"

#include <exception>
#include <new>
#include <utility>

#include "driver/own_descriptor_table.h"

namespace quorvel {

THandOverQueue::THandOverQueue(int descriptor, std::size_t capacity,
                               std::unique_ptr<TBuffer[]> buffers,
                               std::unique_ptr<std::uint64_t[]> causeEnds) noexcept
    : capacity_(capacity),
      descriptor_(descriptor),
      buffers_(std::move(buffers)),
      causeEnds_(std::move(causeEnds)) {}

std::unique_ptr<THandOverQueue> THandOverQueue::Create(int descriptor, TWriter writer) noexcept {
  const bool threaded = writer == TWriter::thread;
  const std::size_t capacity = threaded ? kThreadBuffers : kBurstBuffers;
  // Left unset: each is written before it is read.
  std::unique_ptr<TBuffer[]> buffers(new (std::nothrow) TBuffer[capacity]);
  std::unique_ptr<std::uint64_t[]> causeEnds(new (std::nothrow) std::uint64_t[capacity]);
  if (buffers == nullptr || causeEnds == nullptr) return nullptr;
  std::unique_ptr<THandOverQueue> queue(new (std::nothrow) THandOverQueue(
      descriptor, capacity, std::move(buffers), std::move(causeEnds)));
  if (queue == nullptr || !threaded) return queue;
  try {
    // The lambda keeps a bare pointer: the queue stays at one heap address, and its destructor
    // joins the thread before the members go.
    queue->thread_ = TThread([writer = queue.get()] { writer->Run(); });
  } catch (const std::exception&) {
    // std::system_error for a limit on threads or address space, or
    // std::bad_alloc for the thread's state.
    return nullptr;
  }
  queue->caller_.threaded = true;
  return queue;
}

THandOverQueue::~THandOverQueue() {
  if (thread_.Joinable()) Finish();
}

char* THandOverQueue::Seal(std::size_t rest) noexcept {
  const std::uint64_t index = caller_.sealed;
  // Buffers sealed by one fragment get the same end, which is how the writer tells fragments
  // apart. Buffer 0 sealed with 300 bytes to come gives 256 + 300 = 556; buffer 1, then with 44 to
  // come, gives 512 + 44 = 556.
  causeEnds_[index & (capacity_ - 1)] = (index + 1) * kBufferSize + rest;
  const std::uint64_t sealed = caller_.sealed = index + 1;
  if (!caller_.threaded) {
    // A burst when every buffer is taken; after a failed call, each further
    // buffer at once, as the thread would hand it over.
    if (writer_.settling || sealed - writer_.next == capacity_) HandOverSealed(sealed, false);
  } else {
    sealedShared_.store(sealed);
    if (threadWaits_.load()) {
      // Without the lock, the notification could fall between the thread's check of the counter
      // and its sleep, and be lost.
      const std::lock_guard lock(mutex_);
      threadWake_.notify_one();
    }
    // The count seen last can only be too low, so the shared counter is read just when the ring
    // looks full.
    if (sealed - caller_.handedSeen >= capacity_) {
      caller_.handedSeen = handedShared_.load(std::memory_order_acquire);
      if (sealed - caller_.handedSeen >= capacity_) WaitForRoom();
    }
  }
  if (failed_.load(std::memory_order_acquire)) return nullptr;
  return Buffer(sealed);
}

void THandOverQueue::WaitForRoom() noexcept {
  // Half the buffers, so that the caller sleeps and wakes once while the
  // thread hands over hundreds.
  std::unique_lock lock(mutex_);
  callerWaits_.store(true);
  callerWake_.wait(lock, [this] {
    caller_.handedSeen = handedShared_.load();
    return caller_.sealed - caller_.handedSeen <= capacity_ / 2 || failed_.load();
  });
  callerWaits_.store(false);
}

std::optional<std::string_view> THandOverQueue::Finish() noexcept {
  if (caller_.threaded) {
    {
      const std::lock_guard lock(mutex_);
      finishing_ = true;
    }
    threadWake_.notify_one();
    thread_.Join();
    caller_.threaded = false;
  } else if (!failed_.load()) {
    HandOverSealed(caller_.sealed, true);
  }
  if (!failed_.load()) return std::nullopt;
  // With a fragment end of 556 and buffers 0 and 1 handed over, next is 2 and 556 - 512 = 44 bytes
  // are left.
  return std::string_view(
      Buffer(writer_.next),
      static_cast<std::size_t>(writer_.settledEnd - writer_.next * kBufferSize));
}

void THandOverQueue::HandOverSealed(std::uint64_t sealed, bool final) noexcept {
  for (; writer_.next < sealed; ++writer_.next) {
    const std::uint64_t causeEnd = causeEnds_[writer_.next & (capacity_ - 1)];
    if (writer_.settling && causeEnd != writer_.settledEnd) break;
    // A further failure while settling changes nothing: the end of the first fragment at fault
    // stands.
    if (!HandOver(descriptor_, Buffer(writer_.next), kBufferSize) && !writer_.settling) {
      writer_.settling = true;
      writer_.settledEnd = causeEnd;
    }
    handedShared_.store(writer_.next + 1);
    // A relaxed read is enough: a caller that waits seals nothing, and its flag was set after its
    // last seal.
    if (callerWaits_.load() &&
        sealedShared_.load(std::memory_order_relaxed) - (writer_.next + 1) <= capacity_ / 2) {
      const std::lock_guard lock(mutex_);
      callerWake_.notify_one();
    }
  }
  // When every sealed buffer is gone but more may come, the fragment at fault may not have ended
  // yet, so the failure is not announced.
  if (!writer_.settling || (writer_.next == sealed && !final)) return;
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
  // Leaves `final` false even if the caller is finishing; the next turn of Run finds that out.
  if (writer_.next < sealed) return sealed;
  std::unique_lock lock(mutex_);
  threadWaits_.store(true);
  threadWake_.wait(lock, [&] {
    sealed = sealedShared_.load();
    return writer_.next < sealed || finishing_;
  });
  threadWaits_.store(false);
  // Read under the lock, after the caller's last seal: the count is final.
  final = finishing_;
  return sealed;
}

}  // namespace quorvel
