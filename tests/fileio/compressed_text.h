#pragma once

// Compressed fixtures, made with the libraries as the command-line tools make
// them: a zstd frame or a gzip member per call, to be joined as those tools
// join them.

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// One zstd frame of `text`, with a checksum as `zstd` writes. Streamed,
// without the content size, as `zstd` writes a pipe, when `sized` is false.
inline std::string ZstdFrame(std::string_view text, bool sized = true) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  std::string frame(ZSTD_compressBound(text.size()), '\0');
  std::size_t size = 0;
  if (sized) {
    size = ZSTD_compress2(context, frame.data(), frame.size(), text.data(), text.size());
  } else {
    ZSTD_inBuffer input{text.data(), text.size(), 0};
    ZSTD_outBuffer output{frame.data(), frame.size(), 0};
    std::size_t left = 1;
    while (left != 0 && !ZSTD_isError(left)) {
      left = ZSTD_compressStream2(context, &output, &input, ZSTD_e_end);
    }
    size = ZSTD_isError(left) ? left : output.pos;
  }
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size)) throw std::runtime_error("zstd failed");
  frame.resize(size);
  return frame;
}

// A zstd skippable frame of magic 0x184D2A5`variant` holding `payload`.
inline std::string SkippableFrame(std::string_view payload, unsigned variant = 0) {
  std::string frame = {static_cast<char>(0x50 | variant), '\x2A', '\x4D', '\x18'};
  for (int shift = 0; shift < 32; shift += 8) {
    frame.push_back(static_cast<char>((payload.size() >> shift) & 0xFF));
  }
  return frame.append(payload);
}

// One gzip member of `text`.
inline std::string GzipMember(std::string_view text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib failed");
  }
  std::string member(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(member.data());
  stream.avail_out = static_cast<uInt>(member.size());
  const int status = deflate(&stream, Z_FINISH);
  member.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("zlib failed");
  return member;
}

// Text of `size` bytes that does not repeat soon, so that it compresses to
// many blocks.
inline std::string VariedText(std::size_t size) {
  std::string text;
  text.reserve(size);
  std::uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1103515245 + 12345;
    const unsigned value = (state >> 16) % 40;
    text.push_back(value < 26 ? static_cast<char>('a' + value) : value < 36 ? ' ' : '\n');
  }
  return text;
}

}  // namespace quorvel
