#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pgn/move_groups.h"

// The move records that the move search finds in a token (a run of
// non-whitespace bytes of a full move), by token, for tokens of up to
// kMaxLength bytes with up to kMaxRecords records: an open-addressing table
// of 16-byte slots. A large file holds tens of thousands of distinct move
// texts, and lookups in a smaller table miss the processor's caches less.
class TTokenMoves {
 public:
  static constexpr std::size_t kMaxLength = 8;
  // A token of a full move is mostly one move.
  static constexpr std::size_t kMaxRecords = 2;

  // The records remembered for `token`, which holds no zero byte and at
  // most kMaxLength bytes; nothing when there are none yet. The span stays
  // valid until the next Add.
  std::optional<std::span<const TGroups>> Find(std::string_view token) const;

  // Remembers `records` (at most kMaxRecords) for `token`, for which Find
  // has found nothing.
  void Add(std::string_view token, std::span<const TGroups> records);

 private:
  struct TSlot {
    std::uint64_t key = 0;  // 0 when empty
    // The records, then empty ones: a move's record is never empty, as a
    // move always has its SQUARE.
    std::array<TGroups, kMaxRecords> records;
  };

  static constexpr std::size_t kInitialSlots = 1024;

  // The token's bytes as one number; zeros after its end tell its length.
  static std::uint64_t Key(std::string_view token);
  // The slot that holds `key`, or the empty one where it belongs.
  std::size_t SlotOf(std::uint64_t key) const;

  std::vector<TSlot> slots_ = std::vector<TSlot>(kInitialSlots);
  std::size_t used_ = 0;
};
