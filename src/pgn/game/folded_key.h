#pragma once

// Buys: most comparisons of two tag lines as one of two numbers, each line folded once instead
// of on every comparison. Applies to the sorting of every game's tag lines.
//
// Contract: when FoldedKey(left) and FoldedKey(right) differ, they are in
// the order that CompareFolded gives the lines; when they are equal, the
// lines may still differ, and CompareFolded tells.
//
// The argument: the key holds the first eight folded bytes of the line, the
// first in the highest byte, and zeros past a shorter line's end. Two keys
// first differ at the first byte where the folded lines differ, which
// decides their order as CompareFolded does; or where one line has ended,
// whose zero is below the other line's byte there, which is not zero (else
// the keys would not differ there): the shorter line first, as
// CompareFolded has it.

#include <cstdint>
#include <string_view>

namespace quorvel {

std::uint64_t FoldedKey(std::string_view line);

}  // namespace quorvel
