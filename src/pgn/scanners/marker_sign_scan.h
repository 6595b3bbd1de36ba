#pragma once

// Buys: the termination search's candidates found sixteen bytes at a time, where a byte at a
// time took most of its cost. Applies to every termination search, on x86-64.
//
// The argument: a marker begins at a "*" or one byte before a "-" or a "/"
// (termination_scanner.cpp), so the search needs only the positions of
// these three bytes, in order; SSE2, which every x86-64 processor has,
// compares sixteen bytes with each at once. The bytes past the last whole
// sixteen, and every byte on other processors or with the fast paths off,
// are taken one at a time.

#include <cstddef>
#include <string_view>

namespace quorvel {

// The position of the first "*", "-" or "/" of `text` at `from` or after;
// npos when there is none.
std::size_t FindMarkerSign(std::string_view text, std::size_t from);

// The same, a byte at a time: the plain way, which tests compare with.
std::size_t FindMarkerSignBytewise(std::string_view text, std::size_t from);

}  // namespace quorvel
