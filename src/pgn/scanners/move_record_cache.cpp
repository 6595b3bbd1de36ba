/*
 * Stores tokens until 6144 of the 8192 slots are used, so a probe ends at an empty slot at the
 * latest.
 */
#include "pgn/scanners/move_record_cache.h"

#include <algorithm>

namespace quorvel {

constinit std::array<TMoveRecordCache::TSlot, TMoveRecordCache::kSlots>
    TMoveRecordCache::noSlots_{};

void TMoveRecordCache::Add(std::uint64_t key, TTokenKind kind, std::span<const TGroups> records) {
  // At most three quarters full: probes stay short.
  if (4 * (used_ + 1) > 3 * kSlots) return;
  if (table_.empty()) {
    table_.resize(kSlots);
    // SlotOf probes through slots_, so it must point at the new table first.
    slots_ = table_.data();
  }
  TSlot& slot = table_[SlotOf(key)];
  slot.keyAndKind = SlotWord(key, kind, records.size());
  std::copy(records.begin(), records.end(), slot.records.begin());
  ++used_;
}

}  // namespace quorvel
