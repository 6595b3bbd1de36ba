#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "pgn/game/packed_access.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// How a TGroups packs its components, and the reader's side of it: records
// made from the texts that the move search captures.
//
// Each component is a code in a field of its own: 3 bits for the piece, 7
// for the disambiguation (file, rank or one of 64 squares), 1 for the
// capture, 7 for the destination (64 squares and two castlings), 3 for the
// promotion and 2 for the check. Code 0 is the empty component.
class TMoveRecord {
 public:
  struct TField {
    unsigned shift;
    unsigned width;
  };
  static constexpr std::array<TField, kGroupCount> kFields{
      {{0, 3}, {3, 7}, {10, 1}, {11, 7}, {18, 3}, {21, 2}}};

  // The number of codes of each component, the empty one included.
  static constexpr std::array<unsigned, kGroupCount> kCodeCounts{7, 81, 2, 67, 5, 3};

  // The bits of component `index` in a packed record.
  static constexpr std::uint32_t FieldMask(TGroupIndex index) {
    const TField field = kFields[index - kFirstGroup];
    return ((1u << field.width) - 1) << field.shift;
  }

  // The code of component `index` in `packed`.
  static constexpr unsigned FieldCode(std::uint32_t packed, TGroupIndex index) {
    return (packed & FieldMask(index)) >> kFields[index - kFirstGroup].shift;
  }

  // `code` in the field of component `index`.
  static constexpr std::uint32_t InField(TGroupIndex index, unsigned code) {
    return std::uint32_t{code} << kFields[index - kFirstGroup].shift;
  }

  static constexpr std::uint32_t Packed(TGroups record) {
    return detail::TPackedAccess::Bits(record);
  }
  static constexpr TGroups FromPacked(std::uint32_t packed) {
    return detail::TPackedAccess::FromBits(packed);
  }

  // The record with all six components, PIECE first. Raises EAssertionFailed
  // when a text is not a value the move pattern can capture for its
  // component.
  static TGroups FromComponents(std::span<const std::string_view, kGroupCount> components);

  // Sets component `index` of `record`, checked as FromComponents does; an
  // index outside 1 to 6 raises EListError.
  static void Set(TGroups& record, TGroupIndex index, std::string_view text);
};

}  // namespace quorvel
