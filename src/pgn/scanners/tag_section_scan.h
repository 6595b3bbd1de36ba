#pragma once

// Buys: what the reader needs of a game's tag section, its first termination marker and whether
// a move number may begin a full move in it, from one pass of sixteen bytes at a time, where a
// pass for each took twice the loads. Applies to every game match, on x86-64 with the fast paths.
//
// The argument: one load of sixteen bytes serves both tests. The marker is
// found as the termination scanner finds it (termination_scanner.h,
// marker_sign_scan.h), the bits of the signs' mask in order, until one
// begins a marker; a sign at the first byte of a block has the last byte of
// the block before to begin with, as the whole text is searched. A move
// number of the patterns, digits, a dot and whitespace, stands in a text
// where a digit, a dot and a whitespace byte stand in a row: the dots are
// the bits of a mask of "." in order, each with the bytes around it tested,
// until one has a digit before it and whitespace after it; a dot at either
// end of the section lacks one. Once one of the two is found the other is sought alone, in the same
// way. The bytes past the last whole sixteen are taken with the section's
// last sixteen, the bits of those before them cleared; a section shorter
// than sixteen bytes, and every one on other processors or with the fast
// paths off, is taken a byte at a time.

#include <string_view>

namespace quorvel {

struct TTagSectionScan {
  // What the termination search finds in the tag section; empty when none.
  std::string_view marker;
  // Whether a digit, a "." and a whitespace byte of the patterns stand in a
  // row in it.
  bool moveNumber = false;
};

TTagSectionScan ScanTagSection(std::string_view tagSection);

// The same with the termination scanner's search and a byte-wise test for
// the move number: the plain way, which tests compare with.
TTagSectionScan ScanTagSectionPlainly(std::string_view tagSection);

}  // namespace quorvel
