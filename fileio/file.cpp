#include "fileio/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "common/exceptions.h"
#include "fileio/error_text.h"
#include "fileio/file_descriptor.h"

namespace quorvel {

namespace {

// Read and write for everyone; the process's umask takes away the rest.
constexpr mode_t kCreateMode = 0666;

// Linux moves at most about 2 GiB in one read or write call, so larger
// contents go in chunks of this size.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

using TRaise = void (*)(std::string_view path, int errorNumber);

[[noreturn]] void RaiseOpenError(std::string_view path, int errorNumber) {
  throw EFOpenError("Unable to open file \"" + std::string(path) + "\": " + ErrorText(errorNumber));
}

[[noreturn]] void RaiseCreateError(std::string_view path, int errorNumber) {
  throw EFCreateError("Unable to create file \"" + std::string(path) +
                      "\": " + ErrorText(errorNumber));
}

// Opens `path` and locks it exclusively. A lock refused because another
// process holds one (EWOULDBLOCK is EAGAIN on Linux) fails the open; a lock
// refused for any other reason, such as a file system without flock, leaves
// the file usable unlocked.
TFileDescriptor OpenLocked(std::string_view path, int flags, TRaise raise) {
  // The system would take a path with a zero byte as ending there, and open
  // another file than the one named.
  if (path.find('\0') != std::string_view::npos) raise(path, EINVAL);
  TFileDescriptor file(open(std::string(path).c_str(), flags | O_CLOEXEC, kCreateMode));
  if (!file.IsOpen()) raise(path, errno);
  if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EDEADLK)) {
    raise(path, errno);
  }
  return file;
}

void ReadAll(const TFileDescriptor& file, char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t done = read(file.Get(), data, std::min(count, kMaxChunk));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) throw EReadError("Stream read error");
    data += done;
    count -= static_cast<std::size_t>(done);
  }
}

void WriteAll(const TFileDescriptor& file, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t done = write(file.Get(), contents.data(), std::min(contents.size(), kMaxChunk));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) throw EWriteError("Stream write error");
    contents.remove_prefix(static_cast<std::size_t>(done));
  }
}

// A pipe or a device has no size to go by; it is read until it ends.
std::string ReadToEnd(const TFileDescriptor& file) {
  constexpr std::size_t kFirstChunk = std::size_t{64} << 10;
  std::string contents;
  std::size_t used = 0;
  for (;;) {
    if (used == contents.size()) contents.resize(std::max(kFirstChunk, 2 * contents.size()));
    const std::size_t room = std::min(contents.size() - used, kMaxChunk);
    const ssize_t done = read(file.Get(), contents.data() + used, room);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) throw EReadError("Stream read error");
    if (done == 0) break;
    used += static_cast<std::size_t>(done);
  }
  contents.resize(used);
  return contents;
}

}  // namespace

std::string TFile::ReadText(std::string_view path) {
  const TFileDescriptor file = OpenLocked(path, O_RDONLY, RaiseOpenError);
  // Sized under the lock, so a writer that also locks cannot change the size
  // between here and the read.
  struct stat status;
  if (fstat(file.Get(), &status) != 0) RaiseOpenError(path, errno);
  // Opening a directory for reading succeeds; reading it does not.
  if (S_ISDIR(status.st_mode)) RaiseOpenError(path, EISDIR);
  if (!S_ISREG(status.st_mode)) return ReadToEnd(file);

  std::string contents;
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  // Sized in place and read straight into, so the contents exist only once.
  if (size > contents.max_size()) throw std::bad_alloc();
  contents.resize(static_cast<std::size_t>(size));
  ReadAll(file, contents.data(), contents.size());
  return contents;
}

void TFile::WriteText(std::string_view path, std::string_view contents) {
  // Emptied only once locked, so a file that another process holds keeps its
  // contents.
  const TFileDescriptor file = OpenLocked(path, O_RDWR | O_CREAT, RaiseCreateError);
  if (ftruncate(file.Get(), 0) != 0) RaiseCreateError(path, errno);
  WriteAll(file, contents);
}

void TFile::AppendText(std::string_view path, std::string_view contents) {
  struct stat status;
  if (stat(std::string(path).c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
    WriteText(path, contents);
    return;
  }
  const TFileDescriptor file = OpenLocked(path, O_WRONLY, RaiseOpenError);
  if (lseek(file.Get(), 0, SEEK_END) < 0) RaiseOpenError(path, errno);
  WriteAll(file, contents);
}

}  // namespace quorvel
