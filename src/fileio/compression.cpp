#include "fileio/compression.h"

namespace quorvel {

// Little-endian magic numbers: 0xFD2FB528 for a zstd frame, 0x184D2A50 to
// 0x184D2A5F for a skippable frame, which zstd's decoder passes over; then
// gzip's two identification bytes.
TCompression DetectCompression(std::string_view head) {
  if (head.starts_with("\x28\xB5\x2F\xFD")) return TCompression::compressionZstd;
  if (head.size() >= kMagicSize && (static_cast<unsigned char>(head[0]) & 0xF0) == 0x50 &&
      head.substr(1, 3) == "\x2A\x4D\x18") {
    return TCompression::compressionZstd;
  }
  if (head.starts_with("\x1F\x8B")) return TCompression::compressionGzip;
  return TCompression::compressionNone;
}

}  // namespace quorvel
