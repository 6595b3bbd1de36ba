#pragma once

// A game's move records packed into one run of bytes within its block: a
// header, then the records kept whole, then a two-byte code per record
// (pgn/move_codes.h). A game with more records outside the common form than
// there are escape codes keeps every record whole instead, and its header
// says so.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "pgn/move_groups.h"

namespace quorvel {

struct TMovePartHeader {
  std::uint32_t count;
  // The number of records kept whole before the codes, or kAllWhole.
  std::uint32_t whole;
};

inline constexpr std::uint32_t kAllWhole = std::numeric_limits<std::uint32_t>::max();

// Packed forms start at a multiple of this within a block.
inline constexpr std::size_t kMovePartAlignment = alignof(TMovePartHeader);

// The size of the packed form with `count` records, `whole` of them
// (kAllWhole for all) kept whole.
std::size_t MovePartSize(std::size_t count, std::uint32_t whole);

// The size of the packed form that starts at `part`.
std::size_t MovePartSize(const std::byte* part);

// The record count and the record at `position` (below the count) of the
// packed form at `part`.
std::size_t MoveCount(const std::byte* part);
TGroups MoveAt(const std::byte* part, std::size_t position);

// Packs the records of one game after another, with buffers reused from
// game to game: the codes and the records kept whole are gathered first, so
// that the block that holds them is sized exactly.
class TMovePacker {
 public:
  // Packs `records`, which stay in place until Write.
  void Pack(std::span<const TGroups> records);

  std::size_t Size() const;

  // Writes the packed form to `at`, which has room for Size() bytes and
  // starts at a multiple of kMovePartAlignment.
  void Write(std::byte* at) const;

 private:
  std::uint32_t Whole() const;

  std::span<const TGroups> records_;
  std::vector<std::uint16_t> codes_;
  std::vector<TGroups> whole_;
  bool allWhole_ = false;
};

}  // namespace quorvel
