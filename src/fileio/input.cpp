/*
 * Chooses the reader for an opened source by its first bytes: a zstd or gzip stream gets its
 * decoder behind a read-ahead thread, any other source is returned as it is.
 */
#include "fileio/input.h"

#include <utility>

#include "fileio/compression.h"
#include "fileio/gzip_input.h"
#include "fileio/read_ahead.h"
#include "fileio/source.h"
#include "fileio/zstd_input.h"

namespace quorvel {

namespace {

// The text that `source` holds, as its first bytes say it is stored.
std::unique_ptr<TInput> TextOf(std::unique_ptr<TSource> source) {
  // Peeking uses nothing up: the source hands these bytes out again, so the decoder still gets its
  // header.
  switch (DetectCompression(source->Peek(kMagicSize))) {
    case TCompression::compressionZstd:
      return std::make_unique<TReadAhead>(std::make_unique<TZstdInput>(std::move(source)));
    case TCompression::compressionGzip:
      return std::make_unique<TReadAhead>(std::make_unique<TGzipInput>(std::move(source)));
    case TCompression::compressionNone:
      break;
  }
  return source;
}

}  // namespace

std::unique_ptr<TInput> OpenInput(std::string_view path) { return TextOf(TSource::Open(path)); }

std::unique_ptr<TInput> OpenInput(int fd) { return TextOf(TSource::Borrow(fd)); }

}  // namespace quorvel
