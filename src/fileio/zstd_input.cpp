#include "fileio/zstd_input.h"

#include <zstd_errors.h>

#include <new>
#include <utility>

namespace quorvel {

TZstdInput::TZstdInput(std::unique_ptr<TInput> stream)
    : TDecompressedInput(std::move(stream)), decoder_(ZSTD_createDStream()) {
  if (decoder_ == nullptr) throw std::bad_alloc();
}

void TZstdInput::Decompress(char* buffer, std::size_t size, std::size_t& produced) {
  ZSTD_outBuffer output{buffer, size, 0};
  while (output.pos < output.size) {
    const bool starved = !Refill();
    // The stream may end only where a frame ends, with all its text given.
    if (starved && unfinished_ == 0) return;
    ZSTD_inBuffer input{Next(), Available(), 0};
    const std::size_t before = output.pos;
    unfinished_ = ZSTD_decompressStream(decoder_.get(), &output, &input);
    Take(input.pos);
    produced = output.pos;
    if (ZSTD_isError(unfinished_)) {
      if (ZSTD_getErrorCode(unfinished_) == ZSTD_error_memory_allocation) throw std::bad_alloc();
      RaiseCorrupt();
    }
    // Without more bytes the decoder can only give what it holds.
    if (starved && output.pos == before && unfinished_ != 0) RaiseCorrupt();
  }
}

}  // namespace quorvel
