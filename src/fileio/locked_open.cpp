#include "fileio/locked_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "common/raise_site.h"
#include "fileio/error_text.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

// Read and write for everyone; the process's umask takes away the rest.
constexpr mode_t kCreateMode = 0666;

}  // namespace

QUORVEL_RAISER void RaiseOpenError(std::string_view path, int errorNumber) {
  throw EFOpenError("Unable to open file \"" + std::string(path) + "\": " + ErrorText(errorNumber),
                    errorNumber);
}

// EWOULDBLOCK is EAGAIN on Linux, whose text is "Try again".
TFileDescriptor OpenLocked(std::string_view path, int flags, TRaise raise) {
  // The system would take a path with a zero byte as ending there, and open
  // another file than the one named.
  if (path.find('\0') != std::string_view::npos) raise(path, EINVAL);
  // The name outlives the open: freeing a temporary copy before errno is
  // read may change it.
  const std::string name(path);
  TFileDescriptor file(open(name.c_str(), flags | O_CLOEXEC, kCreateMode));
  if (!file.IsOpen()) raise(path, errno);
  if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EDEADLK)) {
    raise(path, errno);
  }
  return file;
}

}  // namespace quorvel
