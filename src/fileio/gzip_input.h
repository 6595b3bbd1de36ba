#pragma once

#include <zlib.h>

#include <cstddef>
#include <memory>

#include "fileio/decompressed_input.h"

namespace quorvel {

// The text of a gzip stream: its members one after another, as `cat a.gz
// b.gz` joins them. A stream that ends inside a member is truncated; bytes
// after a member that do not begin another are corrupt.
class TGzipInput final : public TDecompressedInput {
 public:
  // Raises EOutOfMemory when the decoder's state cannot be allocated.
  explicit TGzipInput(std::unique_ptr<TInput> stream);
  ~TGzipInput() override;

  TGzipInput(const TGzipInput&) = delete;
  TGzipInput& operator=(const TGzipInput&) = delete;

 private:
  void Decompress(char* buffer, std::size_t size, std::size_t& produced) override;

  z_stream decoder_{};
  // Whether the last member has ended; the stream may end only there.
  bool memberEnded_ = false;
};

}  // namespace quorvel
