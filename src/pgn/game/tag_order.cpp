#include "pgn/game/tag_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <string_view>

#include "pgn/game/fold_table.h"
#include "pgn/game/folded_key.h"
#include "pgn/game/short_bytes.h"

namespace quorvel {

namespace {

constexpr std::size_t kSlotBits = std::bit_width(TTagOrder::kSlots - 1);
static_assert(TTagOrder::kSlots == std::size_t{1} << kSlotBits);
constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15u;

// What the hash takes of a name: its size and its first byte, which tell
// apart the names of the usual sections; the slot compares the names whole.
std::uint64_t Sample(std::string_view name) {
  return name.empty() ? 0 : name.size() << 8 | static_cast<unsigned char>(name.front());
}

// The byte of the key of `name` at `at`, which is at most its size.
unsigned char KeyByte(std::string_view name, std::size_t at) {
  return at < name.size() ? Fold(name[at]) : static_cast<unsigned char>('=');
}

// The size of the shorter of the keys of `left` and `right`.
std::size_t CommonSize(std::string_view left, std::string_view right) {
  return std::min(left.size(), right.size()) + 1;
}

// The first position where the keys of `left` and `right` differ; their
// common size when the shorter is a prefix of the other.
std::size_t FirstDifference(std::string_view left, std::string_view right) {
  const std::size_t common = CommonSize(left, right);
  std::size_t at = 0;
  while (at < common && KeyByte(left, at) == KeyByte(right, at)) ++at;
  return at;
}

// Whether the key of `left` sorts before that of `right` by CompareFolded.
bool KeyBefore(std::string_view left, std::string_view right) {
  const std::size_t at = FirstDifference(left, right);
  if (at == CommonSize(left, right)) return left.size() < right.size();
  return KeyByte(left, at) < KeyByte(right, at);
}

// The first eight bytes of the key of `name`, as FoldedKey gives them of
// the key (folded_key.h): keys whose words differ are in their words' order.
std::uint64_t KeyWord(std::string_view name) {
  const std::uint64_t word = FoldedKey(name);
  if (name.size() >= sizeof word) return word;
  return word | std::uint64_t{'='} << (8 * (sizeof word - 1 - name.size()));
}

}  // namespace

std::optional<TTagOrder::TKnown> TTagOrder::Find(std::span<const TTagPair> pairs, bool guessed) {
  if (pairs.size() > kMaxPairs) return std::nullopt;
  std::size_t valuesSize = 0;
  std::uint8_t& last = lastOfSize_[pairs.size()];
  TSlot* slot = &slots_[last];
  bool& changed = changed_[pairs.size()];
  changed = guessed || !slot->Holds(pairs, valuesSize);
  if (changed) {
    std::uint64_t hash = pairs.size();
    for (const TTagPair& pair : pairs) hash = (hash ^ Sample(pair.name)) * kHashFactor;
    last = static_cast<std::uint8_t>(hash >> (64 - kSlotBits));
    slot = &slots_[last];
    valuesSize = 0;
    if (!slot->Holds(pairs, valuesSize)) {
      slot->Keep(pairs);
      return std::nullopt;
    }
  }
  if (slot->state == TState::seen) slot->Order(pairs);
  if (slot->state != TState::ordered) return std::nullopt;
  return slot->Known(valuesSize);
}

std::optional<TTagOrder::TKnown> TTagOrder::Guess(std::span<const TTagPair> pairs) const {
  if (pairs.size() > kMaxPairs) return std::nullopt;
  const TSlot& slot = slots_[lastOfSize_[pairs.size()]];
  if (changed_[pairs.size()] || slot.state != TState::ordered ||
      slot.sizes.size() != pairs.size() || slot.heads.size() != pairs.size()) {
    return std::nullopt;
  }
  std::size_t valuesSize = 0;
  // Four values to a turn of the loop: a section mostly has a dozen.
#pragma GCC unroll 4
  for (const TTagPair& pair : pairs) valuesSize += pair.value.size();
  return slot.Known(valuesSize);
}

bool TTagOrder::TSlot::Holds(std::span<const TTagPair> pairs, std::size_t& valuesSize) const {
  if (pairs.size() != sizes.size()) return false;
  const char* kept = names.data();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::string_view name = pairs[i].name;
    if (name.size() != sizes[i] || !SameShort(kept, name.data(), name.size())) return false;
    kept += name.size();
    valuesSize += pairs[i].value.size();
  }
  return true;
}

void TTagOrder::TSlot::Keep(std::span<const TTagPair> pairs) {
  // Seen first: whatever the names kept, should an allocation fail on the
  // way, the order is found again from the pairs that hold them.
  state = TState::seen;
  names.clear();
  sizes.clear();
  std::size_t size = 0;
  for (const TTagPair& pair : pairs) size += pair.name.size();
  if (size > kMaxNameBytes) return;
  for (const TTagPair& pair : pairs) {
    names.append(pair.name);
    sizes.push_back(static_cast<std::uint16_t>(pair.name.size()));
  }
}

TTagOrder::TKnown TTagOrder::TSlot::Known(std::size_t valuesSize) const {
  return {order, names.size() + order.size() + valuesSize, heads};
}

void TTagOrder::TSlot::Order(std::span<const TTagPair> pairs) {
  // Inserted where a binary search puts each, compared by the first words
  // of their keys where these differ: a section is sorted once, and most
  // keys are folded once.
  std::array<std::uint64_t, kMaxPairs> words;
  for (std::size_t i = 0; i < pairs.size(); ++i) words[i] = KeyWord(pairs[i].name);
  const auto before = [&](std::uint8_t left, std::uint8_t right) {
    if (words[left] != words[right]) return words[left] < words[right];
    return KeyBefore(pairs[left].name, pairs[right].name);
  };
  order.resize(pairs.size());
  std::iota(order.begin(), order.end(), std::uint8_t{0});
  for (auto next = order.begin(); next != order.end(); ++next) {
    std::rotate(std::upper_bound(order.begin(), next, *next, before), next, next + 1);
  }
  const bool decided =
      std::adjacent_find(order.begin(), order.end(), [&](std::uint8_t left, std::uint8_t right) {
        const std::string_view first = pairs[left].name;
        const std::string_view second = pairs[right].name;
        return FirstDifference(first, second) == CommonSize(first, second);
      }) == order.end();
  // The heads at their room each, where all fit: a name and "=".
  heads.clear();
  const bool fit = std::all_of(pairs.begin(), pairs.end(),
                               [](const TTagPair& pair) { return pair.name.size() < kHeadRoom; });
  if (fit) {
    for (const std::uint8_t position : order) {
      const std::string_view name = pairs[position].name;
      THead& head = heads.emplace_back();
      head.bytes.fill('=');
      std::copy(name.begin(), name.end(), head.bytes.begin());
      head.size = static_cast<std::uint8_t>(name.size() + 1);
      head.position = position;
    }
  }
  state = decided ? TState::ordered : TState::undecided;
}

}  // namespace quorvel
