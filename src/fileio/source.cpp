#include "fileio/source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/raise_site.h"
#include "fileio/locked_open.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

// Linux moves at most about 2 GiB in one read call.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

[[noreturn]] QUORVEL_RAISER void RaiseReadError(int errorNumber) {
  throw EReadError("Stream read error", errorNumber);
}

// Only pipes and sockets end without a size. A device is read by its size
// like any file, since one such as /dev/zero never ends.
bool EndsWithoutSize(const struct stat& status) {
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

TSource::TSource(TFileDescriptor owned, int fd, std::optional<std::uint64_t> remaining)
    : owned_(std::move(owned)),
      fd_(fd),
      remaining_(remaining),
      // Only a pipe or a socket can keep a read waiting for good.
      wake_(remaining ? -1 : eventfd(0, EFD_CLOEXEC)) {
  if (!remaining_ && !wake_.IsOpen()) RaiseReadError(errno);
}

std::unique_ptr<TSource> TSource::Open(std::string_view path) {
  TFileDescriptor file = OpenLocked(path, O_RDONLY, RaiseOpenError);
  // Sized under the lock, so a writer that also locks cannot change the size
  // between here and the reads.
  struct stat status;
  if (fstat(file.Get(), &status) != 0) RaiseOpenError(path, errno);
  // Opening a directory for reading succeeds; reading it does not.
  if (S_ISDIR(status.st_mode)) RaiseOpenError(path, EISDIR);
  const int fd = file.Get();
  std::optional<std::uint64_t> size;
  if (!EndsWithoutSize(status)) size = static_cast<std::uint64_t>(status.st_size);
  return std::unique_ptr<TSource>(new TSource(std::move(file), fd, size));
}

std::unique_ptr<TSource> TSource::Borrow(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0) RaiseReadError(errno);
  std::optional<std::uint64_t> left;
  if (!EndsWithoutSize(status)) {
    // What lies before the descriptor's offset has been read by someone else.
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    const off_t size = status.st_size;
    left = static_cast<std::uint64_t>(offset < 0 ? size : std::max<off_t>(size - offset, 0));
  }
  return std::unique_ptr<TSource>(new TSource(TFileDescriptor(-1), fd, left));
}

std::string_view TSource::Peek(std::size_t count) {
  while (head_.size() < count) {
    char chunk[64];
    const std::size_t done = ReadStored(chunk, std::min(count - head_.size(), sizeof chunk));
    if (done == 0) break;
    head_.append(chunk, done);
  }
  return std::string_view(head_).substr(0, count);
}

std::size_t TSource::Read(char* buffer, std::size_t size) {
  if (headTaken_ == head_.size()) return ReadStored(buffer, size);
  const std::size_t done = std::min(size, head_.size() - headTaken_);
  std::memcpy(buffer, head_.data() + headTaken_, done);
  headTaken_ += done;
  return done;
}

void TSource::Interrupt() noexcept {
  interrupted_.store(true);
  if (wake_.IsOpen()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = write(wake_.Get(), &one, sizeof one);
  }
}

std::size_t TSource::ReadStored(char* buffer, std::size_t size) {
  std::size_t wanted = std::min(size, kMaxChunk);
  if (remaining_) wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *remaining_));
  if (wanted == 0) return 0;
  for (;;) {
    if (interrupted_.load()) RaiseReadError(ECANCELED);
    if (!remaining_) AwaitBytes();
    const ssize_t done = read(fd_, buffer, wanted);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) RaiseReadError(errno);
    if (!remaining_) return static_cast<std::size_t>(done);
    // A read of no bytes is a file that has become shorter than its size.
    if (done == 0) RaiseReadError(0);
    *remaining_ -= static_cast<std::uint64_t>(done);
    return static_cast<std::size_t>(done);
  }
}

void TSource::AwaitBytes() {
  pollfd ready[] = {{fd_, POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
  while (poll(ready, 2, -1) < 0) {
    if (errno != EINTR) RaiseReadError(errno);
  }
  if (ready[1].revents != 0) RaiseReadError(ECANCELED);
}

}  // namespace quorvel
