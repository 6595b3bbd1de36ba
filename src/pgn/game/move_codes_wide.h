#pragma once

// Buys: the codes of a game's records eight at a time, where the compiler's own vectors took
// three times the instructions. Applies to every game's moves, on x86-64 with the fast paths.
//
// The argument: a code (move_codes.h) is PIECE and DISAMBIGUATION times 402
// plus CAPTURE and SQUARE times 3 plus CHECK, in 16 bits. Each of the three
// parts, cut from its record by a mask and a shift, is below 2^15, so it
// packs into a 16-bit lane as it is; products and sums in 16-bit lanes keep
// the low 16 bits, as the code's own arithmetic does. A record is of the
// common form unless its PROMOTION bits are set, which the OR of all records
// tells, or PIECE and DISAMBIGUATION reach 136, which a 16-bit comparison
// tells. Records past the last whole eight, and every record on other
// processors or with the fast paths off, are coded one at a time.

#include <cstdint>
#include <span>

#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Writes TMoveCodes::Code of each record of `records` to `codes`, which has
// room for as many; returns whether any record is not of the common form.
bool CodeMoves(std::span<const TGroups> records, std::uint16_t* codes);

// The same, one record at a time: the plain way, which tests compare with.
bool CodeMovesOneByOne(std::span<const TGroups> records, std::uint16_t* codes);

}  // namespace quorvel
