#include "quorvel/fileio/file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "common/raise_site.h"
#include "fileio/error_text.h"
#include "fileio/file_descriptor.h"
#include "fileio/locked_open.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

// Linux moves at most about 2 GiB in one read or write call, so larger
// contents go in chunks of this size.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

[[noreturn]] QUORVEL_RAISER void RaiseCreateError(std::string_view path, int errorNumber) {
  throw EFCreateError(
      "Unable to create file \"" + std::string(path) + "\": " + ErrorText(errorNumber),
      errorNumber);
}

[[noreturn]] QUORVEL_RAISER void RaiseWriteError(int errorNumber) {
  throw EWriteError("Stream write error", errorNumber);
}

struct stat Status(const TFileDescriptor& file, std::string_view path, TRaise raise) {
  struct stat status;
  if (fstat(file.Get(), &status) != 0) raise(path, errno);
  return status;
}

void ReadAll(const TFileDescriptor& file, char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t done = read(file.Get(), data, std::min(count, kMaxChunk));
    if (done < 0 && errno == EINTR) continue;
    // A read of no bytes is a file that has become shorter than its size.
    if (done <= 0) throw EReadError("Stream read error", done < 0 ? errno : 0);
    data += done;
    count -= static_cast<std::size_t>(done);
  }
}

void WriteAll(const TFileDescriptor& file, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t done = write(file.Get(), contents.data(), std::min(contents.size(), kMaxChunk));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) RaiseWriteError(done < 0 ? errno : 0);
    contents.remove_prefix(static_cast<std::size_t>(done));
  }
}

// A pipe or a socket has no size to go by; it is read until it ends.
std::string ReadToEnd(const TFileDescriptor& file) {
  constexpr std::size_t kFirstChunk = std::size_t{64} << 10;
  std::string contents;
  std::size_t used = 0;
  for (;;) {
    if (used == contents.size()) contents.resize(std::max(kFirstChunk, 2 * contents.size()));
    const std::size_t room = std::min(contents.size() - used, kMaxChunk);
    const ssize_t done = read(file.Get(), contents.data() + used, room);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) throw EReadError("Stream read error", errno);
    if (done == 0) break;
    used += static_cast<std::size_t>(done);
  }
  contents.resize(used);
  return contents;
}

// Makes the file system set aside the blocks for `length` bytes from
// `offset` (fallocate with `mode`), so that contents that do not fit are
// refused before any old byte is overwritten. Returns the system error
// number of a refusal, or 0. A file system that cannot reserve space is
// written to without a reservation: there a WriteText that does not fit
// still loses old bytes, and an AppendText leaves the part it wrote.
int Reserve(const TFileDescriptor& file, int mode, off_t offset, std::size_t length) {
  if (length == 0) return 0;
  while (fallocate(file.Get(), mode, offset, static_cast<off_t>(length)) != 0) {
    if (errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Cuts the file back to `length` on the way out of a failed call, whose own
// error is the one to report even when this fails too.
void RestoreLength(const TFileDescriptor& file, off_t length) noexcept {
  [[maybe_unused]] const int ignored = ftruncate(file.Get(), length);
}

// EFBIG when `length` bytes written from `offset` would pass the process's
// file-size limit, else 0. The system would take the bytes up to the limit
// and refuse the rest (raising SIGXFSZ), so this is decided before a byte
// is written.
int FileSizeRefusal(off_t offset, std::size_t length) {
  rlimit limit;
  if (length == 0 || getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 0;
  }
  const auto start = static_cast<rlim_t>(offset);
  return start > limit.rlim_cur || length > limit.rlim_cur - start ? EFBIG : 0;
}

}  // namespace

std::string TFile::ReadText(std::string_view path) {
  const TFileDescriptor file = OpenLocked(path, O_RDONLY, RaiseOpenError);
  // Sized under the lock, so a writer that also locks cannot change the size
  // between here and the read.
  const struct stat status = Status(file, path, RaiseOpenError);
  // Opening a directory for reading succeeds; reading it does not.
  if (S_ISDIR(status.st_mode)) RaiseOpenError(path, EISDIR);
  // Only pipes and sockets end without a size. A device is read by its size
  // like any file, since one such as /dev/zero never ends.
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return ReadToEnd(file);

  std::string contents;
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  // Sized in place and read straight into, so the contents exist only once.
  if (size > contents.max_size()) throw std::bad_alloc();
  contents.resize(static_cast<std::size_t>(size));
  ReadAll(file, contents.data(), contents.size());
  return contents;
}

void TFile::WriteText(std::string_view path, std::string_view contents) {
  // Not emptied on opening: a file that another process holds locked, or
  // that has no room for the new contents, keeps the old ones. Write-only,
  // since a FIFO opened for reading too needs no reader and would take the
  // bytes only to drop them when closed; this way the open waits for one.
  const TFileDescriptor file = OpenLocked(path, O_WRONLY | O_CREAT, RaiseCreateError);
  const struct stat status = Status(file, path, RaiseCreateError);
  // A device, a pipe or a terminal has no length to cut; it takes the bytes.
  if (!S_ISREG(status.st_mode)) {
    WriteAll(file, contents);
    return;
  }
  if (const int refusal = FileSizeRefusal(0, contents.size())) RaiseWriteError(refusal);
  // Reserving up to the new length may lengthen the file even when it fails
  // part way, so a refusal restores the old length.
  if (const int refusal = Reserve(file, 0, 0, contents.size())) {
    RestoreLength(file, status.st_size);
    RaiseWriteError(refusal);
  }
  WriteAll(file, contents);
  if (ftruncate(file.Get(), static_cast<off_t>(contents.size())) != 0) {
    RaiseCreateError(path, errno);
  }
}

void TFile::AppendText(std::string_view path, std::string_view contents) {
  // Whether the path names a file decides only which error a failed open
  // raises. A missing file is created but never emptied: another appender
  // may have created it and written to it in the meantime.
  struct stat named;
  const bool exists = stat(std::string(path).c_str(), &named) == 0 && !S_ISDIR(named.st_mode);
  const TRaise raise = exists ? RaiseOpenError : RaiseCreateError;
  // O_APPEND puts each write at the end as it is then, also when a writer
  // that takes no lock, such as a shell's >>, appends at the same time.
  const TFileDescriptor file = OpenLocked(path, O_WRONLY | O_APPEND | O_CREAT, raise);
  const struct stat status = Status(file, path, raise);
  if (!S_ISREG(status.st_mode)) {
    WriteAll(file, contents);
    return;
  }
  // Refused before a byte is written wherever that can be known. A failed
  // append is never cut back afterwards: a writer without a lock may have
  // appended after its bytes, and a cut would take that writer's bytes too.
  if (const int refusal = FileSizeRefusal(status.st_size, contents.size())) {
    RaiseWriteError(refusal);
  }
  // Reserved beyond the end without lengthening the file, which would put
  // the appended bytes after the reserved ones.
  if (const int refusal = Reserve(file, FALLOC_FL_KEEP_SIZE, status.st_size, contents.size())) {
    RaiseWriteError(refusal);
  }
  WriteAll(file, contents);
}

}  // namespace quorvel
