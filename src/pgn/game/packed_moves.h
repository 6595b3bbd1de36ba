#pragma once

// A game's move records packed into one run of bytes within its block: a
// four-byte header with the record count, then a two-byte code per record
// (pgn/move_codes.h), then the records kept whole. A game with more records
// outside the common form than there are escape codes keeps every record
// whole instead, right after the header, and its header says so. The header
// holds no count of the records kept whole: reading does without it, and a
// copy, which takes time in the number of records anyway, finds it among the
// codes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Packed forms start at a multiple of this within a block.
inline constexpr std::size_t kPackedMovesAlignment = alignof(std::uint32_t);

// The size of the packed form that starts at `packed`.
std::size_t PackedMovesSize(const std::byte* packed);

// The record count and the record at `position` (below the count) of the
// packed form at `packed`.
std::size_t MoveCount(const std::byte* packed);
TGroups MoveAt(const std::byte* packed, std::size_t position);

// The size of the packed form of `count` records of the common form
// (move_codes.h), as nearly every game's are. Raises std::bad_alloc when
// there are 2^31 records or more.
std::size_t CommonMovesSize(std::size_t count);

// Writes the packed form of `records` to `at`, which has room for
// CommonMovesSize(records.size()) bytes and starts at a multiple of
// kPackedMovesAlignment, where all are of the common form, and gives whether
// they are. Where one is not, what is written has no meaning.
bool WriteCommonMoves(std::span<const TGroups> records, std::byte* at);

// Packs the records of one game after another, with buffers reused from
// game to game: the codes and the records kept whole are gathered first, so
// that the block that holds them is sized exactly.
class TMovePacker {
 public:
  // Packs `records`, which stay in place until Write.
  void Pack(std::span<const TGroups> records);

  std::size_t Size() const;

  // Whether every record packed is of the common form.
  bool Common() const { return whole_.empty() && !allWhole_; }

  // Writes the packed form to `at`, which has room for Size() bytes and
  // starts at a multiple of kPackedMovesAlignment.
  void Write(std::byte* at) const;

 private:
  std::span<const TGroups> records_;
  std::vector<std::uint16_t> codes_;
  std::vector<TGroups> whole_;
  bool allWhole_ = false;
};

}  // namespace quorvel
