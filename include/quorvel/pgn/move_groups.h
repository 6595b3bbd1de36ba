#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../common/api.h"

namespace quorvel {

namespace detail {
// The library's own access to the packed forms behind records and lists.
struct TPackedAccess;
}  // namespace detail

// Index of a move component: the capture group of the move pattern that
// holds it, 1 to 6.
using TGroupIndex = std::uint8_t;

inline constexpr TGroupIndex groupPiece = 1;
inline constexpr TGroupIndex groupDisambiguation = 2;
inline constexpr TGroupIndex groupCapture = 3;
inline constexpr TGroupIndex groupSquare = 4;
inline constexpr TGroupIndex groupPromotion = 5;
inline constexpr TGroupIndex groupCheck = 6;

// The first and the last index, for loops over all six.
inline constexpr TGroupIndex kFirstGroup = groupPiece;
inline constexpr TGroupIndex kLastGroup = groupCheck;
inline constexpr std::size_t kGroupCount = kLastGroup - kFirstGroup + 1;

// The component names used as labels in the report, indexed by TGroupIndex.
struct TGroupNames {
  std::array<std::string_view, kGroupCount> names;

  constexpr std::string_view operator[](TGroupIndex index) const {
    return names[index - kFirstGroup];
  }
};

inline constexpr TGroupNames GroupNames{
    {"PIECE", "DISAMBIGUATION", "CAPTURE", "SQUARE", "PROMOTION", "CHECK"}};

// The six components of one move, each a byte string, empty when the move
// lacks it. A component can only hold what the move pattern captures for it
// (PIECE one of P N B R Q K, SQUARE a square, "O-O" or "O-O-O", and so on),
// so the record packs them into four bytes instead of six strings.
class QUORVEL_API TGroups {
 public:
  // Component `index`; the view stays valid for the life of the program.
  std::string_view operator[](TGroupIndex index) const;

  // All six components, PIECE first.
  std::array<std::string_view, kGroupCount> Components() const;

  friend bool operator==(const TGroups&, const TGroups&) = default;

 private:
  friend struct detail::TPackedAccess;

  std::uint32_t packed_ = 0;  // every component empty
};

// A move record.
using PGroups = TGroups*;

}  // namespace quorvel
