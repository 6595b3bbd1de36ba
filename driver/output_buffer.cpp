#include "driver/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>

#include "common/exceptions.h"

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
  bool failed = false;
  while (piece.size() > kCapacity - used_) {
    const std::size_t head = piece.copy(bytes_.data() + used_, kCapacity - used_);
    used_ = kCapacity;
    piece.remove_prefix(head);
    if (!HandOver()) failed = true;
  }
  used_ += piece.copy(bytes_.data() + used_, piece.size());
  if (failed) RaiseDiskFull();
}

void TOutputBuffer::WritePiecesOverflowing(std::string_view bytes,
                                           std::span<const std::uint16_t> pieceEnds) {
  std::size_t written = 0;
  auto next = pieceEnds.begin();
  while (bytes.size() - written > kCapacity - used_) {
    // The pieces that end within the free space are copied as they are; the
    // first one that does not is written on its own, with its hand-over.
    const std::size_t room = written + (kCapacity - used_);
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
  if (!HandOver()) RaiseDiskFull();
}

void TOutputBuffer::Flush() {
  if (!HandOver()) RaiseDiskFull();
}

void TOutputBuffer::FlushQuietly() noexcept { HandOver(); }

bool TOutputBuffer::HandOver() noexcept {
  if (used_ == 0) return true;
  const std::size_t count = used_;
  used_ = 0;
  for (;;) {
    const ssize_t written = write(descriptor_, bytes_.data(), count);
    if (written >= 0) return static_cast<std::size_t>(written) == count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd writable{descriptor_, POLLOUT, 0};
    // Whatever poll reports, the next write tells whether the bytes went out.
    while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
    }
  }
}
