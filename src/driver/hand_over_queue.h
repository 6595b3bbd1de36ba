#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/thread.h"
#include "driver/hand_over.h"

namespace quorvel {

// Full output buffers queued for their hand-over, so that the system takes
// them in bursts, or from a writer thread while the next ones are filled.
//
// Contract. The caller fills buffers of kBufferSize bytes one after another
// and seals each when the next byte of a fragment needs room, saying how
// many bytes of that fragment are still to come. The system gets exactly
// the write calls that handing each buffer over at its seal would make: one
// hand-over per buffer, in order, with its bytes. When a hand-over fails,
// the buffers that the same fragment seals after it are still handed over,
// one hand-over each, and the queue stops there: nothing after that
// fragment reaches the system, and what the fragment leaves, at most one
// buffer of bytes, stays for the caller (Finish). At most kThreadBuffers
// buffers, sealed or being filled, are held with a writer thread;
// kBurstBuffers without.
//
// Why that is the outcome of handing over at each seal: there, a failed
// call drops the buffered bytes, lets the fragment that caused it go on to
// its end with its further hand-overs, and raises right after it. The queue
// hands over strictly in order and stops at the first buffer that a later
// fragment sealed, so none of the bytes written after that fragment go out,
// and the fragment's rest lies in the first buffer not handed over, which
// the caller cannot have refilled yet.
class THandOverQueue {
 public:
  // How many buffers the queue holds: for a writer thread, 2 MiB, so that
  // the half that is left when the waiting caller is woken lasts longer
  // than a wake-up on a busy or virtual machine takes, and the thread never
  // waits for a caller that could keep up; for the caller's bursts, what a
  // pipe holds, so that its reader takes one burst while the next is filled.
  static constexpr std::size_t kThreadBuffers = 8192;
  static constexpr std::size_t kBurstBuffers = 256;

  // Who makes the write calls: the caller, a queue at a time when it is full
  // and at Finish, or a writer thread as the buffers come.
  enum class TWriter : std::uint8_t { caller, thread };

  // A queue writing to `descriptor`, holding the buffers that its writer
  // needs. Null when they cannot be had, or its thread cannot be started (a
  // process or an address-space limit): the caller then goes on without it.
  static std::unique_ptr<THandOverQueue> Create(int descriptor, TWriter writer) noexcept;

  THandOverQueue(const THandOverQueue&) = delete;
  THandOverQueue& operator=(const THandOverQueue&) = delete;
  // Finishes, unless that is done.
  ~THandOverQueue();

  // The buffer to fill now, kBufferSize bytes.
  char* Open() noexcept { return Buffer(caller_.sealed); }

  // The open buffer is full and `rest` bytes of the fragment whose next
  // byte needs room are still to come: queues the buffer and gives the next
  // one to fill, handing over or waiting while every buffer is taken. Null
  // when a hand-over has failed; then Finish tells what is left.
  char* Seal(std::size_t rest) noexcept;

  // Hands over, or waits until the thread has handed over, every sealed
  // buffer, or up to a failure, and ends the thread. After a failure, gives
  // what is left of the fragment that caused it, a view into the buffers
  // that lives as long as this object; else nullopt, and the open buffer is
  // the caller's.
  std::optional<std::string_view> Finish() noexcept;

 private:
  // Buys: a seal or a hand-over that costs the other side nothing until it reads.
  // Applies: to the fields that the caller and the writer thread touch once per buffer.
  //
  // Each side keeps what it writes on cache lines of its own: its private
  // counters, each counter that it shares, the flags, and each buffer. A
  // store then invalidates no line that the other side reads on every
  // buffer; the other side pays for it only when it looks at that counter,
  // which it does once per buffer or less. What both read and neither
  // writes (the capacity, the descriptor, where the buffers are) shares a
  // line of its own.
  static constexpr std::size_t kCacheLine = 64;

  struct alignas(kCacheLine) TBuffer {
    char bytes[kBufferSize];
  };

  THandOverQueue(int descriptor, std::size_t capacity, std::unique_ptr<TBuffer[]> buffers,
                 std::unique_ptr<std::uint64_t[]> causeEnds) noexcept;

  // Buffer `index`; the capacity is a power of two.
  char* Buffer(std::uint64_t index) const noexcept {
    return buffers_[index & (capacity_ - 1)].bytes;
  }

  // The writer's part, on the writer thread or the caller's: hands over the
  // buffers from writer_.next up to `sealed`, settling a failure; `final`
  // when no more will be sealed.
  void HandOverSealed(std::uint64_t sealed, bool final) noexcept;
  void Run() noexcept;
  // The thread's wait for buffers to hand over; gives the count of sealed
  // ones, and whether that count is final.
  std::uint64_t WaitSealed(bool& final) noexcept;
  // The caller's wait until half the buffers are free, or a failure.
  void WaitForRoom() noexcept;

  alignas(kCacheLine) const std::size_t capacity_;
  const int descriptor_;
  // Per buffer, its bytes, and the output position at which the fragment
  // that sealed it ends.
  const std::unique_ptr<TBuffer[]> buffers_;
  const std::unique_ptr<std::uint64_t[]> causeEnds_;

  // The caller's: its count of sealed buffers, the last count of handed ones
  // it has seen, and whether a thread writes.
  struct alignas(kCacheLine) TCallerSide {
    std::uint64_t sealed = 0;
    std::uint64_t handedSeen = 0;
    bool threaded = false;
  } caller_;
  // The writer's: the next buffer to hand over, and after a failed call the
  // end of the fragment that caused it, whose further buffers still go.
  struct alignas(kCacheLine) TWriterSide {
    std::uint64_t next = 0;
    bool settling = false;
    std::uint64_t settledEnd = 0;
  } writer_;
  alignas(kCacheLine) std::atomic<std::uint64_t> sealedShared_{0};
  alignas(kCacheLine) std::atomic<std::uint64_t> handedShared_{0};
  // Who sleeps, and whether the writer has stopped at a failure; each store
  // to a counter is followed by a look at the other side's flag, and each
  // store to a flag by a look at the counter (sequentially consistent), so
  // that no wake-up is lost.
  alignas(kCacheLine) std::atomic<bool> threadWaits_{false};
  std::atomic<bool> callerWaits_{false};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::condition_variable threadWake_;
  std::condition_variable callerWake_;
  bool finishing_ = false;  // under mutex_
  TThread thread_;
};

}  // namespace quorvel
