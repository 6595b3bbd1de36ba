#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {

// How a stream of bytes holds its text.
enum class TCompression : std::uint8_t { compressionNone, compressionZstd, compressionGzip };

// The count of first bytes that DetectCompression needs to see.
constexpr std::size_t kMagicSize = 4;

// The compression that a stream beginning with `head` (its first kMagicSize
// bytes, or all of a shorter one) uses: zstd for a zstd frame or a skippable
// frame, gzip for a gzip member, none for anything else.
TCompression DetectCompression(std::string_view head);

}  // namespace quorvel
