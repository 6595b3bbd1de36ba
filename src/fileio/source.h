#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_descriptor.h"
#include "fileio/input.h"

namespace quorvel {

// The bytes of an open file descriptor as they are stored: a regular file or
// a device up to the size it had when opened, a pipe, a FIFO or a socket
// until it ends.
class TSource final : public TInput {
 public:
  // Opens and locks `path` as TFile::ReadText does.
  static std::unique_ptr<TSource> Open(std::string_view path);
  // Reads `fd`, which stays open after the source, from its offset.
  static std::unique_ptr<TSource> Borrow(int fd);

  // The first `count` bytes, or all when there are fewer; Read gives them
  // again. Raises EReadError as Read does.
  std::string_view Peek(std::size_t count);

  std::size_t Read(char* buffer, std::size_t size) override;
  void Interrupt() noexcept override;

 private:
  TSource(TFileDescriptor owned, int fd, std::optional<std::uint64_t> remaining);

  std::size_t ReadStored(char* buffer, std::size_t size);
  // Waits until the pipe or socket has bytes, has ended or is interrupted.
  void AwaitBytes();

  // Closed (and so unlocked) with the source; not open for a borrowed fd.
  TFileDescriptor owned_;
  int fd_;
  // The count still to read; none for a source read until it ends.
  std::optional<std::uint64_t> remaining_;
  // Signalled by Interrupt, for a source read until it ends.
  TFileDescriptor wake_;
  std::atomic<bool> interrupted_ = false;
  // What Peek read and Read has not given yet, from `headTaken_` on.
  std::string head_;
  std::size_t headTaken_ = 0;
};

}  // namespace quorvel
