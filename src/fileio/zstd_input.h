#pragma once

#include <zstd.h>

#include <cstddef>
#include <memory>

#include "fileio/decompressed_input.h"

namespace quorvel {

// The text of a zstd stream: its frames one after another, as `zstd -T0`
// writes them, skippable frames passed over. A stream that ends inside a
// frame is truncated.
class TZstdInput final : public TDecompressedInput {
 public:
  // Raises EOutOfMemory when the decoder's state cannot be allocated.
  explicit TZstdInput(std::unique_ptr<TInput> stream);

 private:
  struct TFree {
    void operator()(ZSTD_DStream* stream) const { ZSTD_freeDStream(stream); }
  };

  void Decompress(char* buffer, std::size_t size, std::size_t& produced) override;

  std::unique_ptr<ZSTD_DStream, TFree> decoder_;
  // What the last call of the decoder left to do: 0 between frames.
  std::size_t unfinished_ = 1;
};

}  // namespace quorvel
