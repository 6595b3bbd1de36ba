/*
 * Tests one byte after another; a `from` at or past the end gives npos.
 */
#include "pgn/scanners/marker_sign_scan.h"

namespace quorvel {

std::size_t FindMarkerSignBytewise(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (IsMarkerSign(text[at])) return at;
  }
  return std::string_view::npos;
}

}  // namespace quorvel
