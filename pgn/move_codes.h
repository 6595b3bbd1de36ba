#pragma once

// Move records in two bytes each, as the games of a parse keep them.
//
// Contract: Common gives a code below kFirstEscape for every record of the
// common form and nothing for the others; Decode gives back the record of
// such a code. A record that is not of the common form is kept whole, and
// its code is Escape(position), its position among the records kept whole;
// there are kMaxEscapes such codes.
//
// Argument: nearly every move has no PROMOTION and a DISAMBIGUATION of at
// most a file or a rank; of the moves of real games more than 99 in 100 do.
// Such a record is one of 7 * 17 pieces with disambiguations (7 bits) times
// one of 2 * 67 * 3 captures, squares and checks (9 bits), so its code is
// the first in the high bits and the second in the low ones. Two bytes where
// a whole record takes four: the moves are the largest part of a game.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pgn/move_groups.h"

namespace quorvel {

class TMoveCodes {
 public:
  static constexpr unsigned kLowBits = 9;
  static constexpr unsigned kHighCount = 7 * 17;
  static constexpr std::uint16_t kFirstEscape = kHighCount << kLowBits;
  static constexpr std::size_t kMaxEscapes = (std::size_t{1} << 16) - kFirstEscape;

  static std::optional<std::uint16_t> Common(TGroups record);

  // `code` below kFirstEscape.
  static TGroups Decode(std::uint16_t code);

  static constexpr std::uint16_t Escape(std::size_t position) {
    return static_cast<std::uint16_t>(kFirstEscape + position);
  }
  static constexpr bool IsEscape(std::uint16_t code) { return code >= kFirstEscape; }
  static constexpr std::size_t EscapePosition(std::uint16_t code) { return code - kFirstEscape; }
};

}  // namespace quorvel
