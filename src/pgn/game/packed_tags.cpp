#include "pgn/game/packed_tags.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "common/fast_paths.h"
#include "pgn/game/folded_key.h"
#include "pgn/game/packed_bytes.h"
#include "pgn/game/short_bytes.h"
#include "quorvel/pgn/tag_list.h"

namespace quorvel {

namespace {

// The header: the line count, with the top bit set when the ends take four
// bytes.
constexpr std::uint32_t kLongEnds = std::uint32_t{1} << 31;
constexpr std::size_t kMaxCount = kLongEnds - 1;
constexpr std::size_t kHeaderSize = sizeof(std::uint32_t);
constexpr std::size_t kMaxShortText = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kMaxInsertedLines = 32;

std::size_t TextSize(std::span<const std::string_view> lines) {
  std::size_t textSize = 0;
  for (const std::string_view line : lines) textSize += line.size();
  return textSize;
}

std::size_t EndSize(bool longEnds) {
  return longEnds ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
}

struct TLayout {
  std::size_t count;
  bool longEnds;

  explicit TLayout(const std::byte* packed) {
    const auto header = LoadPacked<std::uint32_t>(packed);
    count = header & ~kLongEnds;
    longEnds = (header & kLongEnds) != 0;
  }

  // The end of line `position` in the text.
  std::size_t End(const std::byte* packed, std::size_t position) const {
    const std::byte* end = packed + kHeaderSize + position * EndSize(longEnds);
    return longEnds ? LoadPacked<std::uint32_t>(end) : LoadPacked<std::uint16_t>(end);
  }

  const std::byte* Text(const std::byte* packed) const {
    return packed + kHeaderSize + count * EndSize(longEnds);
  }
};

std::size_t PackedSize(std::size_t count, std::size_t textSize) {
  if (textSize > std::numeric_limits<std::uint32_t>::max() || count > kMaxCount) {
    throw std::bad_alloc();
  }
  return kHeaderSize + count * EndSize(textSize > kMaxShortText) + textSize;
}

// What a line's writer gives to stop the writing.
constexpr std::size_t kStop = std::numeric_limits<std::size_t>::max();

// Writes the header and the ends of `count` lines, and each line of the
// text by `write(position, text)`, which copies line `position` to `text`
// and gives its size, or kStop; returns false at a kStop.
template <typename TWrite>
[[gnu::always_inline]] inline bool WritePacked(std::byte* at, std::size_t count,
                                               std::size_t textSize, const TWrite& write) {
  const bool longEnds = textSize > kMaxShortText;
  const auto header = static_cast<std::uint32_t>(count);
  std::byte* ends = StorePacked(at, longEnds ? header | kLongEnds : header);
  std::byte* text = ends + count * EndSize(longEnds);
  // One loop for each width of the ends, which is decided once.
  const auto writeLines = [&](auto width) {
    std::size_t end = 0;
    for (std::size_t position = 0; position < count; ++position) {
      const std::size_t size = write(position, text + end);
      if (size == kStop) return false;
      end += size;
      ends = StorePacked(ends, static_cast<decltype(width)>(end));
    }
    return true;
  };
  return longEnds ? writeLines(std::uint32_t{}) : writeLines(std::uint16_t{});
}

// Buys: the head of each line, its name and "=", in one copy of a fixed size, from the kept
// heads. Applies where the section is known (tag_order.h), its heads fit their room, and the
// block has that room past the text.
//
// The argument: the copy of a head writes kHeadRoom bytes, its own and
// some past it, which the rest of the line and the lines after write
// again; those past the text, at most kHeadRoom, are in the room. Where
// the names are guessed, a line is written only once its name is found to
// be the head's but for the "=".
template <bool kFixedHeads, bool kGuessed = false>
bool WriteKnown(std::byte* at, std::span<const TTagPair> pairs, const TTagOrder::TKnown& known) {
  return WritePacked(
      at, known.order.size(),
      known.textSize, [&](std::size_t position, std::byte * text) __attribute__((always_inline)) {
        const TTagPair& pair = pairs[known.order[position]];
        std::size_t headSize;
        if constexpr (kFixedHeads) {
          const char* const head = known.heads[position].bytes.data();
          headSize = known.heads[position].size;
          if constexpr (kGuessed) {
            if (pair.name.size() + 1 != headSize ||
                !SameShort(head, pair.name.data(), headSize - 1)) {
              return kStop;
            }
          }
          std::memcpy(text, head, TTagOrder::kHeadRoom);
        } else {
          CopyShort(text, pair.name.data(), pair.name.size());
          text[pair.name.size()] = std::byte{'='};
          headSize = pair.name.size() + 1;
        }
        CopyShort(text + headSize, pair.value.data(), pair.value.size());
        return headSize + pair.value.size();
      });
}

// WriteKnown with fixed heads, and with two-byte ends in a loop of its own
// over the heads, which hold all that it reads of the section.
template <bool kGuessed>
bool WriteHeads(std::byte* at, std::span<const TTagPair> pairs, const TTagOrder::TKnown& known) {
  if (known.textSize > kMaxShortText) return WriteKnown<true, kGuessed>(at, pairs, known);
  std::byte* ends = StorePacked(at, static_cast<std::uint32_t>(known.heads.size()));
  std::byte* const text = ends + known.heads.size() * sizeof(std::uint16_t);
  std::byte* line = text;
  // Four lines to a turn of the loop: a section mostly has a dozen.
#pragma GCC unroll 4
  for (const TTagOrder::THead& head : known.heads) {
    const TTagPair& pair = pairs[head.position];
    if constexpr (kGuessed) {
      if (pair.name.size() + 1 != head.size ||
          !SameShort(head.bytes.data(), pair.name.data(), head.size - 1u)) {
        return false;
      }
    }
    std::memcpy(line, head.bytes.data(), TTagOrder::kHeadRoom);
    line += head.size;
    CopyShort(line, pair.value.data(), pair.value.size());
    line += pair.value.size();
    ends = StorePacked(ends, static_cast<std::uint16_t>(line - text));
  }
  return true;
}

}  // namespace

std::size_t PackedTagsSize(std::span<const std::string_view> lines) {
  return PackedSize(lines.size(), TextSize(lines));
}

std::size_t PackedTagsSize(const TTagOrder::TKnown& known) {
  return PackedSize(known.order.size(), known.textSize);
}

std::size_t PackedTagsSize(const std::byte* packed) {
  const TLayout layout(packed);
  const std::size_t textSize = layout.count == 0 ? 0 : layout.End(packed, layout.count - 1);
  return static_cast<std::size_t>(layout.Text(packed) - packed) + textSize;
}

void WritePackedTags(std::byte* at, std::span<const std::string_view> lines) {
  WritePacked(at, lines.size(), TextSize(lines), [&](std::size_t position, std::byte* text) {
    const std::string_view line = lines[position];
    if (!line.empty()) std::memcpy(text, line.data(), line.size());
    return line.size();
  });
}

void WritePackedTags(std::byte* at, std::size_t room, std::span<const TTagPair> pairs,
                     const TTagOrder::TKnown& known) {
  if (kFastPaths && known.heads.size() == known.order.size() && room >= TTagOrder::kHeadRoom) {
    WriteHeads<false>(at, pairs, known);
  } else {
    WriteKnown<false>(at, pairs, known);
  }
}

bool WriteGuessedTags(std::byte* at, std::span<const TTagPair> pairs,
                      const TTagOrder::TKnown& known) {
  return WriteHeads<true>(at, pairs, known);
}

std::size_t TagLineCount(const std::byte* packed) { return TLayout(packed).count; }

std::string_view TagLineAt(const std::byte* packed, std::size_t position) {
  const TLayout layout(packed);
  const std::size_t start = position == 0 ? 0 : layout.End(packed, position - 1);
  return {reinterpret_cast<const char*>(layout.Text(packed)) + start,
          layout.End(packed, position) - start};
}

namespace {

// Buys: few comparisons, no buffer and repeats dropped on the way, for the dozen tag lines of a
// game, mostly near their sorted order. Applies up to kMaxInsertedLines lines; more are sorted.
//
// The argument: each line is inserted after the last of the lines kept so far that does not
// sort after it, so the kept lines stay in list order; a line equal to one kept is dropped,
// and that one, added first, stays, as adding keeps the line it finds already present. The
// lines are compared by their folded keys (folded_key.h) where these differ.
void InsertionSortSmall(std::vector<std::string_view>& lines) {
  std::array<std::uint64_t, kMaxInsertedLines> keys;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::uint64_t key = FoldedKey(line);
    const auto order = [&](std::size_t place) {
      if (key != keys[place]) return key < keys[place] ? -1 : 1;
      return CompareFolded(line, lines[place]);
    };
    // The lines that sort after it move up as they are passed, in the loop
    // that compares; a repeat, which is rare, moves them back.
    std::size_t place = kept;
    int compared = 1;
    while (place > 0 && (compared = order(place - 1)) < 0) {
      lines[place] = lines[place - 1];
      keys[place] = keys[place - 1];
      --place;
    }
    if (place > 0 && compared == 0) {
      for (; place < kept; ++place) {
        lines[place] = lines[place + 1];
        keys[place] = keys[place + 1];
      }
      continue;
    }
    lines[place] = line;
    keys[place] = key;
    ++kept;
  }
  lines.resize(kept);
}

// Buys: the sort of a large tag section with most comparisons of two lines as one of two
// numbers, each line folded once. Applies above kMaxInsertedLines lines.
//
// The argument: the lines are sorted by their folded keys (folded_key.h),
// by CompareFolded where these are equal, and by their positions where the
// lines compare equal too: the order of a stable sort by CompareFolded. So
// the lines that compare equal stand together, the one added first leading,
// and it stays, as adding keeps the line it finds already present.
void SortLarge(std::vector<std::string_view>& lines) {
  struct TKeyedLine {
    std::uint64_t key;
    std::size_t position;
  };
  std::vector<TKeyedLine> keyed(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) keyed[i] = {FoldedKey(lines[i]), i};
  std::sort(keyed.begin(), keyed.end(), [&](const TKeyedLine& left, const TKeyedLine& right) {
    if (left.key != right.key) return left.key < right.key;
    const int order = CompareFolded(lines[left.position], lines[right.position]);
    return order != 0 ? order < 0 : left.position < right.position;
  });
  std::vector<std::string_view> sorted;
  sorted.reserve(lines.size());
  for (const TKeyedLine& line : keyed) {
    const std::string_view text = lines[line.position];
    if (sorted.empty() || CompareFolded(sorted.back(), text) != 0) sorted.push_back(text);
  }
  lines = std::move(sorted);
}

}  // namespace

void OrderTagLines(std::vector<std::string_view>& lines) {
  if (lines.size() <= kMaxInsertedLines) {
    InsertionSortSmall(lines);
  } else {
    SortLarge(lines);
  }
}

}  // namespace quorvel
