/*
 * Remembers the records of short tokens in a hash table with linear probing. Lookup and insertion
 * both reach their slot through SlotOf, whose probe ends because Add keeps at least a quarter of
 * the slots empty.
 */
#include "pgn/token_moves.h"

#include <algorithm>
#include <bit>

std::uint64_t TTokenMoves::Key(std::string_view token) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    // "e4" becomes 0x3465. A ninth byte would shift by 64, which is undefined.
    key |= std::uint64_t{static_cast<unsigned char>(token[i])} << (8 * i);
  }
  return key;
}

std::size_t TTokenMoves::SlotOf(std::uint64_t key) const {
  // Fibonacci hashing: the top bits of the product, which every key byte
  // reaches.
  const std::size_t mask = slots_.size() - 1;
  // 1024 slots give a shift of 54, leaving ten bits, 0 to 1023. The slot count must stay a power
  // of two.
  const int shift = 64 - std::countr_zero(slots_.size());
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
  while (slots_[slot].key != 0 && slots_[slot].key != key) slot = (slot + 1) & mask;
  return slot;
}

std::optional<std::span<const TGroups>> TTokenMoves::Find(std::string_view token) const {
  const TSlot& slot = slots_[SlotOf(Key(token))];
  if (slot.key == 0) return std::nullopt;
  const auto count = static_cast<std::size_t>(
      std::find(slot.records.begin(), slot.records.end(), TGroups{}) - slot.records.begin());
  return std::span<const TGroups>(slot.records.data(), count);
}

void TTokenMoves::Add(std::string_view token, std::span<const TGroups> records) {
  // At most three quarters full: probes stay short, and the table small.
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    std::vector<TSlot> old(2 * slots_.size());
    old.swap(slots_);
    for (const TSlot& slot : old) {
      // The shift depends on the table's size, so each key is placed afresh.
      if (slot.key != 0) slots_[SlotOf(slot.key)] = slot;
    }
  }
  TSlot& slot = slots_[SlotOf(Key(token))];
  slot.key = Key(token);
  std::copy(records.begin(), records.end(), slot.records.begin());
  ++used_;
}
