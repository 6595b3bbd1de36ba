#pragma once

#include <cstddef>
#include <exception>
#include <memory>

#include "fileio/input.h"
#include "fileio/page_aligned_buffer.h"

namespace quorvel {

// The text that a compressed stream holds, decompressed as it is read. A
// failure after some text of a Read is raised by the next Read, so that the
// caller gets every byte before it; once raised it is raised by every Read.
class TDecompressedInput : public TInput {
 public:
  std::size_t Read(char* buffer, std::size_t size) final;
  void Interrupt() noexcept final;

 protected:
  explicit TDecompressedInput(std::unique_ptr<TInput> stream);

  // Fills `buffer` with up to `size` bytes of text, adding each to
  // `produced` as soon as it is there, and stops early only at the end of
  // the stream. Raises EReadError for a stream that is truncated or corrupt.
  virtual void Decompress(char* buffer, std::size_t size, std::size_t& produced) = 0;

  // Whether compressed bytes are at hand, reading more when none are left:
  // false only at the end of the stream.
  bool Refill();
  const char* Next() const { return input_.Data() + taken_; }
  std::size_t Available() const { return filled_ - taken_; }
  void Take(std::size_t count) { taken_ += count; }

  // Raises EReadError for compressed data that is truncated or corrupt.
  [[noreturn]] static void RaiseCorrupt();

 private:
  std::unique_ptr<TInput> stream_;
  TPageAlignedBuffer input_;
  std::size_t taken_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::exception_ptr failure_;
};

}  // namespace quorvel
