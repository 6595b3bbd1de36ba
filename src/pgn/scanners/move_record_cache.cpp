#include "pgn/scanners/move_record_cache.h"

#include <algorithm>
#include <bit>

namespace quorvel {

std::size_t TMoveRecordCache::SlotOf(std::uint64_t key) const {
  // Fibonacci hashing: the top bits of the product, which every key byte
  // reaches.
  const std::size_t mask = slots_.size() - 1;
  const int shift = 64 - std::countr_zero(slots_.size());
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
  while (slots_[slot].keyAndKind != 0 && (slots_[slot].keyAndKind & kKeyBits) != key) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::optional<TMoveRecordCache::TEntry> TMoveRecordCache::Find(std::uint64_t key) const {
  const TSlot& slot = slots_[SlotOf(key)];
  if (slot.keyAndKind == 0) return std::nullopt;
  std::size_t count = 0;
  while (count < kMaxRecords && slot.records[count] != TGroups{}) ++count;
  return TEntry{static_cast<TTokenKind>(slot.keyAndKind >> 56),
                std::span<const TGroups>(slot.records.data(), count)};
}

void TMoveRecordCache::Add(std::uint64_t key, TTokenKind kind, std::span<const TGroups> records) {
  // At most three quarters full: probes stay short, and the table small.
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    if (slots_.size() == kMaxSlots) return;
    std::vector<TSlot> old(2 * slots_.size());
    old.swap(slots_);
    for (const TSlot& slot : old) {
      if (slot.keyAndKind != 0) slots_[SlotOf(slot.keyAndKind & kKeyBits)] = slot;
    }
  }
  TSlot& slot = slots_[SlotOf(key)];
  slot.keyAndKind = key | (std::uint64_t{static_cast<std::uint8_t>(kind)} << 56);
  std::copy(records.begin(), records.end(), slot.records.begin());
  ++used_;
}

}  // namespace quorvel
