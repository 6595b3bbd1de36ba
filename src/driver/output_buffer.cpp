/*
 * Gathers output in one buffer and passes it on when a further byte needs room. Output that fits
 * in the object's own buffer, or goes to a terminal, never gets a queue; otherwise the first full
 * buffer starts one, and begin_, next_ and end_ then point into the queue's buffers. EndQueue
 * brings the remaining bytes back into the own buffer. Failed writes surface as EInOutError,
 * except in the destructor, which ignores them.
 */
#include "driver/output_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <exception>

#include "common/raise_site.h"
#include "common/thread_count.h"
#include "driver/hand_over.h"
#include "driver/hand_over_queue.h"
#include "driver/hand_overs.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

constexpr int kDiskFull = 101;

[[noreturn]] QUORVEL_RAISER void RaiseDiskFull() { throw EInOutError("Disk Full", kDiskFull); }

// Finding out takes memory, which a tight limit may not leave; then the
// report goes on without a thread instead of failing.
bool MayRunOnMoreThanOneCpu() noexcept {
  try {
    return UsableThreadCount() > 1;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TOutputBuffer::TOutputBuffer(int descriptor) : TOutputBuffer(descriptor, THandOvers::best) {}

TOutputBuffer::TOutputBuffer(int descriptor, THandOvers handOvers)
    : descriptor_(descriptor),
      terminal_(isatty(descriptor) == 1),
      handOvers_(terminal_ ? THandOvers::eachAtOnce : handOvers) {
  UseOwnBuffer({});
}

TOutputBuffer::~TOutputBuffer() {
  if (queue_ != nullptr) EndQueue();
  HandOverOpen();
}

void TOutputBuffer::WriteOverflowing(std::string_view fragment) {
  failed_ = false;
  // A fragment that fills the buffer exactly does not seal it; the next byte written does.
  while (fragment.size() > static_cast<std::size_t>(end_ - next_)) {
    const std::size_t head = fragment.copy(next_, static_cast<std::size_t>(end_ - next_));
    next_ += head;
    fragment.remove_prefix(head);
    Seal(fragment.size());
  }
  next_ += fragment.copy(next_, fragment.size());
  // A direct hand-over that failed is raised only here, after the rest of the fragment has been
  // passed on or buffered.
  if (failed_) {
    failed_ = false;
    RaiseDiskFull();
  }
}

void TOutputBuffer::Seal(std::size_t rest) {
  if (handOvers_ != THandOvers::eachAtOnce) {
    // The first full buffer: a report this long pays for a queue.
    using TWriter = THandOverQueue::TWriter;
    const bool threaded = handOvers_ == THandOvers::byThread ||
                          (handOvers_ == THandOvers::best && MayRunOnMoreThanOneCpu());
    queue_ = THandOverQueue::Create(descriptor_, threaded ? TWriter::thread : TWriter::caller);
    if (queue_ == nullptr && threaded)
      queue_ = THandOverQueue::Create(descriptor_, TWriter::caller);
    // The choice is made once: from here on queue_ alone decides, and without a queue each buffer
    // goes out directly.
    handOvers_ = THandOvers::eachAtOnce;
    if (queue_ != nullptr) {
      std::copy(begin_, next_, queue_->Open());
      begin_ = queue_->Open();
    }
  }
  if (queue_ != nullptr) {
    if (char* const next = queue_->Seal(rest)) {
      begin_ = next_ = next;
      end_ = next + kCapacity;
      return;
    }
    // The queue reports a failure only once the fragment at fault has ended, so the current one is
    // a later one and is given up at once.
    EndQueue();
    RaiseDiskFull();
  }
  if (!HandOverOpen()) failed_ = true;
}

void TOutputBuffer::HandOverAtStatementEnd() {
  if (!HandOverOpen()) RaiseDiskFull();
}

void TOutputBuffer::Finish() {
  // Raising here leaves the rest of the failed fragment in the own buffer, for a later hand-over
  // or the destructor.
  if (queue_ != nullptr && EndQueue()) RaiseDiskFull();
  if (!HandOverOpen()) RaiseDiskFull();
}

bool TOutputBuffer::EndQueue() noexcept {
  const auto failure = queue_->Finish();
  // Both possible sources lie in the queue's buffers, so they must be copied before the queue is
  // destroyed.
  UseOwnBuffer(
      failure.value_or(std::string_view(begin_, static_cast<std::size_t>(next_ - begin_))));
  queue_.reset();
  return failure.has_value();
}

void TOutputBuffer::UseOwnBuffer(std::string_view contents) noexcept {
  begin_ = own_.data();
  end_ = begin_ + kCapacity;
  next_ = begin_ + contents.copy(begin_, contents.size());
}

bool TOutputBuffer::HandOverOpen() noexcept {
  const std::size_t count = static_cast<std::size_t>(next_ - begin_);
  // Emptied before the call, so bytes that fail to go out are dropped, not sent again.
  next_ = begin_;
  return count == 0 || HandOver(descriptor_, begin_, count);
}

}  // namespace quorvel
