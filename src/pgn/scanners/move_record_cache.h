#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pgn/scanners/move_token_kind.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Buys: the move search and the token's kind once per distinct move text instead of once per
// move. Applies to tokens of up to seven bytes, which have a key: nearly every move.
//
// What is known of a token (a run of non-whitespace bytes of a full move)
// by its key (TMoveTokenizer): its kind and the move records that the
// move search finds in it, for tokens with up to kMaxRecords records. An
// open-addressing table of 16-byte slots, of one size: a large file holds
// tens of thousands of distinct move texts, and lookups in a smaller table
// miss the processor's caches less.
class TMoveRecordCache {
 public:
  // A token of a full move is mostly one move.
  static constexpr std::size_t kMaxRecords = 2;

  TMoveRecordCache() = default;
  // A copy looks up in its own table.
  TMoveRecordCache(const TMoveRecordCache& other) { *this = other; }
  TMoveRecordCache& operator=(const TMoveRecordCache& other) {
    table_ = other.table_;
    slots_ = table_.empty() ? noSlots_.data() : table_.data();
    used_ = other.used_;
    return *this;
  }

  struct TEntry {
    TTokenKind kind;
    std::span<const TGroups> records;
  };

  // A slot of the table: the key with the kind and the count of records
  // beside it, and room for kMaxRecords records, those past the count empty,
  // so that a reader may copy them all and keep the count.
  struct TSlot {
    std::uint64_t keyAndKind = 0;  // 0 when empty
    std::array<TGroups, kMaxRecords> records;

    TTokenKind Kind() const {
      return static_cast<TTokenKind>((keyAndKind >> kKindShift) & kKindMask);
    }
    std::size_t Count() const { return static_cast<std::size_t>(keyAndKind >> kCountShift); }
    // Kind() == TTokenKind::move, and == TTokenKind::moveNumber, each as one
    // bit of the kind.
    bool IsMove() const { return ((keyAndKind >> kKindShift) & 2) != 0; }
    bool IsMoveNumber() const { return ((keyAndKind >> kKindShift) & 1) != 0; }
    static_assert(static_cast<unsigned>(TTokenKind::move) == 2 &&
                  static_cast<unsigned>(TTokenKind::moveNumber) == 1);
  };

  // The slot of the token with `key` (not 0); none when it is not known yet.
  // Inline, as the reader asks it of nearly every token.
  const TSlot* Known(std::uint64_t key) const {
    std::size_t index = HomeOf(key);
    // Mostly the key is at home.
    if (Holds(slots_[index], key)) [[likely]] {
      return &slots_[index];
    }
    while (slots_[index].keyAndKind != 0) {
      index = (index + 1) % kSlots;
      if (Holds(slots_[index], key)) return &slots_[index];
    }
    return nullptr;
  }

  // The table's slots until the next Add, where a loop that looks up many
  // keys keeps them: after each store it would load the table's own members
  // again.
  class TView {
   public:
    explicit TView(const TMoveRecordCache& cache) : slots_(cache.slots_) {}

    // The slot where probes for `key` begin, which mostly holds it when the
    // table does: HomeOf, found as the slot's offset in bytes, which saves
    // a shift.
    const TSlot& Home(std::uint64_t key) const {
      static_assert(sizeof(TSlot) == 16);
      const auto offset = static_cast<std::size_t>((key * kHashFactor) >> (kHashShift - 4)) &
                          ((kSlots - 1) * sizeof(TSlot));
      return *reinterpret_cast<const TSlot*>(reinterpret_cast<const char*>(slots_) + offset);
    }

   private:
    const TSlot* slots_;
  };

  // The first word of the slot that holds the token with `key`, `kind` and
  // `count` records: a reader that expects a kind compares a slot with it at
  // once.
  static constexpr std::uint64_t SlotWord(std::uint64_t key, TTokenKind kind, std::size_t count) {
    return key | std::uint64_t{static_cast<std::uint8_t>(kind)} << kKindShift |
           std::uint64_t{count} << kCountShift;
  }

  // What is remembered for the token with `key` (not 0), as Known has it.
  std::optional<TEntry> Find(std::uint64_t key) const {
    const TSlot* slot = Known(key);
    if (slot == nullptr) return std::nullopt;
    return TEntry{slot->Kind(), std::span<const TGroups>(slot->records.data(), slot->Count())};
  }

  // Remembers `kind` and `records` (at most kMaxRecords) for the token with
  // `key` (not 0), for which Find has found nothing; once the table is
  // three quarters full, nothing more.
  void Add(std::uint64_t key, TTokenKind kind, std::span<const TGroups> records);

 private:
  // The key's bytes, a key's top byte being 0, and above them the kind and
  // the count of records.
  static constexpr unsigned kKindShift = 56;
  static constexpr std::uint64_t kKindMask = 0xF;
  static constexpr unsigned kCountShift = 60;

  // 128 KiB: every reading thread has a cache, and made-up games with tens
  // of thousands of distinct moves would take half a megabyte in each. The
  // tokens seen first keep their slots, and in real games those are the
  // common ones. One size, so that a look-up takes it as a constant.
  static constexpr std::size_t kSlots = 8192;

  // The key bits alone, shifted out of the word, tell a hit; an empty slot
  // never holds a key, which is not 0.
  static bool Holds(const TSlot& slot, std::uint64_t key) {
    return ((slot.keyAndKind ^ key) << (64 - kKindShift)) == 0;
  }

  // Where probes for `key` begin. Fibonacci hashing: the top bits of the
  // product, which every key byte reaches.
  static constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15u;
  static constexpr unsigned kHashShift = 64 - std::countr_zero(kSlots);
  static std::size_t HomeOf(std::uint64_t key) {
    return static_cast<std::size_t>((key * kHashFactor) >> kHashShift);
  }

  // The slot that holds `key`, or the empty one where it belongs.
  std::size_t SlotOf(std::uint64_t key) const {
    std::size_t slot = HomeOf(key);
    while (slots_[slot].keyAndKind != 0 && !Holds(slots_[slot], key)) slot = (slot + 1) % kSlots;
    return slot;
  }

  // The table, made at the first Add: a text without games needs none, and
  // its slots would cost more than the search. Till then, the slots of no
  // key, shared and never written: zero bytes that the program is loaded
  // with.
  static std::array<TSlot, kSlots> noSlots_;
  std::vector<TSlot> table_;
  const TSlot* slots_ = noSlots_.data();
  std::size_t used_ = 0;
};

}  // namespace quorvel
