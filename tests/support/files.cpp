/*
 * File helpers for tests: ReadFile and WriteFile move whole files through binary streams and throw
 * on failure, while ReadToEnd and LockExclusively work on descriptors.
 */
#include "support/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  // An empty file inserts nothing and sets failbit on contents, which does no harm: str() is still
  // the empty string.
  contents << file.rdbuf();
  return contents.str();
}

void WriteFile(const std::string& path, std::string_view contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string FixturePath(std::string_view name) {
  return (std::filesystem::path(QUORVEL_TEST_DATA) / name).string();
}

std::string ReadToEnd(int descriptor) {
  std::string contents;
  char chunk[65536];
  for (;;) {
    const ssize_t count = read(descriptor, chunk, sizeof chunk);
    if (count > 0) {
      // A signal that interrupts the read is no end of input, so the read is tried again.
      contents.append(chunk, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return contents;
    }
  }
}

TFileDescriptor LockExclusively(const std::string& path) {
  TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // LOCK_NB makes flock fail at once instead of waiting for the holder.
  if (!file.IsOpen() || flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return TFileDescriptor(-1);
  return file;
}

}  // namespace quorvel
