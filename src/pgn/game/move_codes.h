#pragma once

// Buys: a move record in two bytes instead of four, in every game's block, where the moves take
// the most room. Applies to all but one move in a thousand; the others are kept whole.
//
// Contract: for a record of the common form, the one that Uncommon gives 0
// for, Code gives a code below kFirstEscape; Decode gives back the record of
// such a code. A record that is not of the common form is kept whole, and
// its code is Escape(position), its position among the records kept whole;
// there are kMaxEscapes such codes.
//
// Argument: nearly every move has no PROMOTION and a DISAMBIGUATION of at
// most a file or a rank: of the moves of real games, all but one in a
// thousand. In such a record the low 10 bits, PIECE and DISAMBIGUATION, are
// below 17 * 8 = 136, the 8 bits of CAPTURE and SQUARE are below 2 * 67,
// and CHECK, the top field, below 3; so the record is one of 136 * 402
// values, a mixed-radix number of the three taken as they stand, which is
// cheap to work out for every move. Two bytes where a whole record takes
// four: the moves are the largest part of a game.

#include <cstddef>
#include <cstdint>

#include "pgn/game/move_record.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

class TMoveCodes {
 public:
  static constexpr std::uint32_t kHighCount = 136;
  static constexpr std::uint32_t kLowCount = 402;
  static constexpr std::uint16_t kFirstEscape = kHighCount * kLowCount;
  static constexpr std::size_t kMaxEscapes = (std::size_t{1} << 16) - kFirstEscape;

  // Not 0 when `record` is not of the common form. Both this and Code are
  // free of branches, so that a loop over a game's moves can work on
  // several at a time.
  static std::uint32_t Uncommon(TGroups record) {
    const std::uint32_t packed = TMoveRecord::Packed(record);
    return (packed & TMoveRecord::FieldMask(groupPromotion)) |
           static_cast<std::uint32_t>((packed & kHighFields) >= kHighCount);
  }

  // The code of `record`, which is of the common form; for another record,
  // a number of no meaning.
  static std::uint16_t Code(TGroups record) {
    const std::uint32_t packed = TMoveRecord::Packed(record);
    const std::uint32_t captureAndSquare = (packed & kCaptureAndSquare) >> kCaptureShift;
    return static_cast<std::uint16_t>((packed & kHighFields) * kLowCount +
                                      captureAndSquare * kCheckCodes + (packed >> kCheckShift));
  }

  // `code` below kFirstEscape.
  static TGroups Decode(std::uint16_t code);

  static constexpr std::uint16_t Escape(std::size_t position) {
    return static_cast<std::uint16_t>(kFirstEscape + position);
  }
  static constexpr bool IsEscape(std::uint16_t code) { return code >= kFirstEscape; }
  static constexpr std::size_t EscapePosition(std::uint16_t code) { return code - kFirstEscape; }

  // The fields of a packed record as the codes take them.
  static constexpr std::uint32_t kHighFields =
      TMoveRecord::FieldMask(groupPiece) | TMoveRecord::FieldMask(groupDisambiguation);
  static constexpr std::uint32_t kCaptureAndSquare =
      TMoveRecord::FieldMask(groupCapture) | TMoveRecord::FieldMask(groupSquare);
  static constexpr unsigned kCaptureShift = TMoveRecord::kFields[groupCapture - kFirstGroup].shift;
  static constexpr unsigned kCheckShift = TMoveRecord::kFields[groupCheck - kFirstGroup].shift;
  static constexpr unsigned kCheckCodes = TMoveRecord::kCodeCounts[groupCheck - kFirstGroup];
};

}  // namespace quorvel
