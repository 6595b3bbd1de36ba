#pragma once

// Buys: the codes of a game's records eight at a time, where the compiler's own vectors took
// three times the instructions. Applies to every game's moves, on x86-64 with the fast paths.
//
// The argument: a code (move_codes.h) is PIECE and DISAMBIGUATION times 402
// plus CAPTURE and SQUARE times 3 plus CHECK, in 16 bits. Each of the three
// parts, cut from its record by a mask and a shift, is below 2^15, so it
// packs into a 16-bit lane as it is; products and sums in 16-bit lanes keep
// the low 16 bits, as the code's own arithmetic does. A record is of the
// common form unless its PROMOTION bits are set or PIECE and DISAMBIGUATION
// reach 136, which one 16-bit comparison of the largest of the first parts
// tells, where the first part is cut with PROMOTION too: a PROMOTION set
// makes it at least 2^18, which packs to 2^15 - 1, and none set leaves it
// as the code takes it. Records past the last whole eight, and every record
// on other processors or with the fast paths off, are coded one at a time.

#include <cstddef>
#include <cstdint>
#include <span>

#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Writes TMoveCodes::Code of each record of `records` to `codes`, which has
// room for as many; returns whether any record is not of the common form.
bool CodeMoves(std::span<const TGroups> records, std::uint16_t* codes);

// The same, one record at a time: the plain way, which tests compare with.
bool CodeMovesOneByOne(std::span<const TGroups> records, std::uint16_t* codes);

// Buys: the records outside the common form found eight at a time, in games that hold a few
// among many. Applies where a game has such records, on x86-64 with the fast paths.
//
// The argument: a record is outside the common form where its PROMOTION
// bits are set or its PIECE and DISAMBIGUATION reach 136, which a comparison
// in 32-bit lanes tells, the field being below 2^15; a whole eight is passed
// where no lane tells it, and within an eight, or past the last whole one,
// the records are tried one at a time.
//
// The position of the first record from `from` on that is not of the common
// form; the size of `records` where there is none.
std::size_t NextUncommon(std::span<const TGroups> records, std::size_t from);

// The same, one record at a time.
std::size_t NextUncommonOneByOne(std::span<const TGroups> records, std::size_t from);

}  // namespace quorvel
