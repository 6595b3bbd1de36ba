#include "driver/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "common/exceptions.h"

namespace quorvel {

namespace {

constexpr int kDiskFull = 101;

[[noreturn]] void RaiseDiskFull() { throw EInOutError("Disk Full", kDiskFull); }

}  // namespace

TOutputBuffer::TOutputBuffer(int descriptor)
    : descriptor_(descriptor), terminal_(isatty(descriptor) == 1) {}

void TOutputBuffer::Write(std::size_t number) {
  std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  Write(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void TOutputBuffer::WriteOverflowing(std::string_view piece) {
  const std::uint64_t pieceEnd = before_ + used_ + piece.size();
  failed_ = false;
  while (!Fits(piece.size())) {
    const std::size_t head = piece.copy(bytes_.data() + used_, open_ + kCapacity - used_);
    used_ += head;
    piece.remove_prefix(head);
    Seal(pieceEnd);
  }
  used_ += piece.copy(bytes_.data() + used_, piece.size());
  if (failed_) {
    failed_ = false;
    RaiseDiskFull();
  }
}

void TOutputBuffer::Seal(std::uint64_t pieceEnd) {
  // A terminal, or a piece whose hand-over failed: at once, as it comes.
  if (terminal_ || failed_) {
    if (!HandOverOpen()) failed_ = true;
    return;
  }
  causeEnds_[open_ / kCapacity] = pieceEnd;
  open_ += kCapacity;
  if (open_ < kStageCapacity) return;
  switch (HandOverStage(pieceEnd)) {
    case TStageOutcome::handedOver:
      return;
    case TStageOutcome::failedInCurrent:
      failed_ = true;
      return;
    case TStageOutcome::failedEarlier:
      RaiseDiskFull();
  }
}

TOutputBuffer::TStageOutcome TOutputBuffer::HandOverStage(std::uint64_t currentPieceEnd) noexcept {
  const std::size_t staged = open_ / kCapacity;
  for (std::size_t buffer = 0; buffer < staged; ++buffer) {
    if (HandOver(bytes_.data() + buffer * kCapacity, kCapacity)) continue;
    // The piece that caused this hand-over still made its further ones.
    const std::uint64_t causeEnd = causeEnds_[buffer];
    std::size_t next = buffer + 1;
    for (; next < staged && causeEnds_[next] == causeEnd; ++next) {
      HandOver(bytes_.data() + next * kCapacity, kCapacity);
    }
    if (causeEnd == currentPieceEnd) {
      KeepOnly(next * kCapacity, used_);
      return TStageOutcome::failedInCurrent;
    }
    KeepOnly(next * kCapacity, static_cast<std::size_t>(causeEnd - before_));
    return TStageOutcome::failedEarlier;
  }
  KeepOnly(open_, used_);
  return TStageOutcome::handedOver;
}

void TOutputBuffer::KeepOnly(std::size_t from, std::size_t to) noexcept {
  std::memmove(bytes_.data(), bytes_.data() + from, to - from);
  before_ += from;
  open_ = 0;
  used_ = to - from;
}

void TOutputBuffer::WritePieces(std::string_view bytes, std::span<const std::uint16_t> pieceEnds) {
  if (!terminal_ && used_ + bytes.size() <= kStageCapacity) {
    // Staged hand-overs happen later anyway: copy all at once, and stage each
    // buffer that fills on the way with the piece that holds the first byte
    // past it, the one whose writing would hand it over.
    const std::uint64_t start = before_ + used_;
    used_ += bytes.copy(bytes_.data() + used_, bytes.size());
    auto cause = pieceEnds.begin();
    while (used_ - open_ > kCapacity) {
      const std::uint64_t full = before_ + open_ + kCapacity - start;
      while (*cause <= full) ++cause;
      causeEnds_[open_ / kCapacity] = start + *cause;
      open_ += kCapacity;
    }
    return;
  }
  std::size_t written = 0;
  auto next = pieceEnds.begin();
  while (!Fits(bytes.size() - written)) {
    // The pieces that end within the free space are copied as they are; the
    // first one that does not is written on its own, with its hand-over.
    const std::size_t room = written + (open_ + kCapacity - used_);
    const std::size_t fitting = written;
    while (*next <= room) written = *next++;
    used_ +=
        bytes.substr(fitting, written - fitting).copy(bytes_.data() + used_, written - fitting);
    Write(bytes.substr(written, *next - written));
    written = *next++;
  }
  used_ += bytes.substr(written).copy(bytes_.data() + used_, bytes.size() - written);
}

void TOutputBuffer::HandOverAtStatementEnd() {
  if (!HandOverOpen()) RaiseDiskFull();
}

void TOutputBuffer::Flush() {
  if (HandOverStage(std::numeric_limits<std::uint64_t>::max()) != TStageOutcome::handedOver) {
    RaiseDiskFull();
  }
  if (!HandOverOpen()) RaiseDiskFull();
}

void TOutputBuffer::FlushQuietly() noexcept {
  HandOverStage(std::numeric_limits<std::uint64_t>::max());
  HandOverOpen();
}

bool TOutputBuffer::HandOverOpen() noexcept {
  const std::size_t count = used_ - open_;
  used_ = open_;
  return count == 0 || HandOver(bytes_.data() + open_, count);
}

bool TOutputBuffer::HandOver(const char* data, std::size_t count) noexcept {
  for (;;) {
    const ssize_t written = write(descriptor_, data, count);
    if (written >= 0) return static_cast<std::size_t>(written) == count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd writable{descriptor_, POLLOUT, 0};
    // Whatever poll reports, the next write tells whether the bytes went out.
    while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace quorvel
