#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pgn/move_groups.h"

namespace quorvel {

// The move records that the move search finds in a token (a run of
// non-whitespace bytes of a full move), by the token's key (TMoveTokenScanner),
// for tokens with up to kMaxRecords records: an open-addressing table of
// 16-byte slots. A large file holds tens of thousands of distinct move
// texts, and lookups in a smaller table miss the processor's caches less.
class TMoveRecordCache {
 public:
  // A token of a full move is mostly one move.
  static constexpr std::size_t kMaxRecords = 2;

  // The records remembered for the token with `key` (not 0); nothing when
  // there are none yet. The span stays valid until the next Add.
  std::optional<std::span<const TGroups>> Find(std::uint64_t key) const;

  // Remembers `records` (at most kMaxRecords) for the token with `key` (not
  // 0), for which Find has found nothing.
  void Add(std::uint64_t key, std::span<const TGroups> records);

 private:
  struct TSlot {
    std::uint64_t key = 0;  // 0 when empty
    // The records, then empty ones: a move's record is never empty, as a
    // move always has its SQUARE.
    std::array<TGroups, kMaxRecords> records;
  };

  static constexpr std::size_t kInitialSlots = 1024;

  // The slot that holds `key`, or the empty one where it belongs.
  std::size_t SlotOf(std::uint64_t key) const;

  std::vector<TSlot> slots_ = std::vector<TSlot>(kInitialSlots);
  std::size_t used_ = 0;
};

}  // namespace quorvel
