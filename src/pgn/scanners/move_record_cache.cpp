#include "pgn/scanners/move_record_cache.h"

#include <algorithm>

namespace quorvel {

void TMoveRecordCache::Add(std::uint64_t key, TTokenKind kind, std::span<const TGroups> records) {
  // At most three quarters full: probes stay short, and the table small.
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    if (slots_.size() == kMaxSlots) return;
    std::vector<TSlot> old(2 * slots_.size());
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const TSlot& slot : old) {
      if (slot.keyAndKind != 0) slots_[SlotOf(slot.keyAndKind & kKeyBits)] = slot;
    }
  }
  TSlot& slot = slots_[SlotOf(key)];
  slot.keyAndKind = key | std::uint64_t{static_cast<std::uint8_t>(kind)} << kKindShift |
                    std::uint64_t{records.size()} << kCountShift;
  std::copy(records.begin(), records.end(), slot.records.begin());
  ++used_;
}

}  // namespace quorvel
