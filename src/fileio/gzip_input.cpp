#include "fileio/gzip_input.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

namespace quorvel {

namespace {

// zlib's largest window, with 16 for a gzip header and trailer: no zlib or
// raw deflate stream is taken.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

// zlib counts in unsigned int.
constexpr std::size_t kMaxChunk = UINT_MAX;

}  // namespace

TGzipInput::TGzipInput(std::unique_ptr<TInput> stream) : TDecompressedInput(std::move(stream)) {
  if (inflateInit2(&decoder_, kGzipWindowBits) != Z_OK) throw std::bad_alloc();
}

TGzipInput::~TGzipInput() { inflateEnd(&decoder_); }

void TGzipInput::Decompress(char* buffer, std::size_t size, std::size_t& produced) {
  while (produced < size) {
    const bool starved = !Refill();
    if (memberEnded_) {
      if (starved) return;
      if (inflateReset(&decoder_) != Z_OK) RaiseCorrupt();
      memberEnded_ = false;
    }
    const std::size_t room = std::min(size - produced, kMaxChunk);
    decoder_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Next()));
    decoder_.avail_in = static_cast<uInt>(std::min(Available(), kMaxChunk));
    decoder_.next_out = reinterpret_cast<Bytef*>(buffer + produced);
    decoder_.avail_out = static_cast<uInt>(room);
    const int status = inflate(&decoder_, Z_NO_FLUSH);
    Take(std::min(Available(), kMaxChunk) - decoder_.avail_in);
    produced += room - decoder_.avail_out;
    switch (status) {
      case Z_OK:
        break;
      case Z_STREAM_END:
        memberEnded_ = true;
        break;
      case Z_MEM_ERROR:
        throw std::bad_alloc();
      default:
        // Z_BUF_ERROR, no progress possible: with room for text, only for
        // want of bytes at the end of the stream, a truncated member.
        RaiseCorrupt();
    }
  }
}

}  // namespace quorvel
