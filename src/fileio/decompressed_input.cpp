/*
 * Adapts a compressed byte stream to the plain Read interface: Read runs the derived class's
 * Decompress, which draws its input through Refill, Next, Available and Take, while failures and
 * the end of the stream are remembered between calls.
 */
#include "fileio/decompressed_input.h"

#include <utility>

#include "common/raise_site.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

// Compressed bytes read at a time: the block size of zstd, and many of
// zlib's, without holding much.
constexpr std::size_t kInputSize = std::size_t{128} << 10;

}  // namespace

TDecompressedInput::TDecompressedInput(std::unique_ptr<TInput> stream)
    : stream_(std::move(stream)), input_(kInputSize) {}

std::size_t TDecompressedInput::Read(char* buffer, std::size_t size) {
  if (failure_) std::rethrow_exception(failure_);
  std::size_t produced = 0;
  try {
    Decompress(buffer, size, produced);
  } catch (...) {
    // Stored even when it is also thrown now, so later calls stop at the check above and never
    // re-enter a decoder that failed midway.
    failure_ = std::current_exception();
    // With 10 bytes produced before the failure, this call returns 10 and the next one throws.
    if (produced == 0) throw;
  }
  return produced;
}

void TDecompressedInput::Interrupt() noexcept { stream_->Interrupt(); }

bool TDecompressedInput::Refill() {
  // Unread bytes must be used up first, since the read below overwrites the buffer from its start.
  if (taken_ < filled_) return true;
  if (ended_) return false;
  taken_ = 0;
  filled_ = stream_->Read(input_.Data(), input_.Size());
  // A read of no bytes marks the end for good; the stream is not asked again.
  ended_ = filled_ == 0;
  return !ended_;
}

QUORVEL_RAISER void TDecompressedInput::RaiseCorrupt() { throw EReadError("Stream read error", 0); }

}  // namespace quorvel
