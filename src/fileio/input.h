#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace quorvel {

// A source of bytes read once from start to end: a file, a pipe, a device, or
// the text a compressed stream holds.
class TInput {
 public:
  virtual ~TInput() = default;
  // Reads up to `size` bytes into `buffer` and returns how many; 0 only at the
  // end. Raises EReadError ("Stream read error") when the source fails, is
  // truncated or corrupt.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // May be called from any thread, also while a Read waits for a pipe or a
  // socket: that Read and every later one raise EReadError (with ECANCELED)
  // soon after, instead of waiting for bytes that may never come.
  virtual void Interrupt() noexcept = 0;
};

// Opens `path` for reading as TFile::ReadText does (EFOpenError with the same
// messages; the exclusive lock held until the TInput is destroyed). A regular
// file or a device gives the bytes of the size it has when opened (none for
// /dev/zero), a pipe, a FIFO or a socket every byte until it ends. A zstd or
// a gzip stream, known by its first bytes, gives the text that it holds.
// Raises EReadError when its first bytes cannot be read.
std::unique_ptr<TInput> OpenInput(std::string_view path);

// Reads from `fd`, which the caller keeps open (no lock taken), from its
// offset, with the rules of OpenInput(path).
std::unique_ptr<TInput> OpenInput(int fd);

}  // namespace quorvel
