#include "pgn/game/folded_key.h"

#include <bit>
#include <cstring>

#include "pgn/game/fold_table.h"

namespace quorvel {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t Bytes(std::uint8_t byte) { return 0x0101010101010101u * byte; }

// `word` of ASCII bytes with "A" to "Z" folded, eight at a time: a byte is
// a capital when adding 0x80 - "A" reaches the top bit and adding
// 0x7F - "Z" does not; neither sum carries out of an ASCII byte.
constexpr std::uint64_t FoldAscii(std::uint64_t word) {
  const std::uint64_t fromA = word + Bytes(0x80 - 'A');
  const std::uint64_t pastZ = word + Bytes(0x7F - 'Z');
  const std::uint64_t capitals = (fromA ^ pastZ) & kHighBits;
  return word | (capitals >> 2);
}

}  // namespace

std::uint64_t FoldedKey(std::string_view line) {
  if (line.size() >= sizeof(std::uint64_t) && std::endian::native == std::endian::little) {
    std::uint64_t word;
    std::memcpy(&word, line.data(), sizeof word);
    if ((word & kHighBits) == 0) return __builtin_bswap64(FoldAscii(word));
  }
  std::uint64_t key = 0;
  const std::size_t count = line.size() < sizeof key ? line.size() : sizeof key;
  for (std::size_t i = 0; i < sizeof key; ++i) {
    key = key << 8 | (i < count ? Fold(line[i]) : 0u);
  }
  return key;
}

}  // namespace quorvel
