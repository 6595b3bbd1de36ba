#pragma once

#include <array>

namespace quorvel {

// The folding of tag lines: "A" to "Z" and the Latin-1 capitals 192-214 and
// 216-222 to the byte 32 higher; 215 (the multiplication sign) and
// everything else stay as they are.
inline constexpr auto kFoldTable = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned byte = 0; byte < table.size(); ++byte) {
    const bool capital =
        (byte >= 'A' && byte <= 'Z') || (byte >= 192 && byte <= 222 && byte != 215);
    table[byte] = static_cast<unsigned char>(capital ? byte + 32 : byte);
  }
  return table;
}();

inline unsigned char Fold(char byte) { return kFoldTable[static_cast<unsigned char>(byte)]; }

}  // namespace quorvel
