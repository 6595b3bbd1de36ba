/*
 * Packs a list of lines into one block of bytes and reads it back. The block holds a header with
 * the line count and text size, then one end offset for each line, then the text without
 * separators. Offsets take two bytes while the whole text has at most 65535, else four; sizing,
 * writing and reading must all derive that width from the text size alone. Packing keeps the order
 * it is given, and OrderTagLines is the separate step that sorts and drops duplicates.
 */
#include "pgn/tag_part.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "pgn/packed_bytes.h"
#include "pgn/tag_list.h"

namespace quorvel {

namespace {

constexpr std::size_t kMaxShortText = std::numeric_limits<std::uint16_t>::max();

std::size_t EndSize(std::size_t textSize) {
  return textSize <= kMaxShortText ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
}

TTagPartHeader Header(const std::byte* part) { return LoadPacked<TTagPartHeader>(part); }

const std::byte* Text(const std::byte* part, TTagPartHeader header) {
  return part + sizeof header + header.count * EndSize(header.textSize);
}

// The position must be below the header's count; it is not checked here.
std::size_t End(const std::byte* part, TTagPartHeader header, std::size_t position) {
  const std::byte* ends = part + sizeof header;
  if (header.textSize <= kMaxShortText) {
    return LoadPacked<std::uint16_t>(ends + position * sizeof(std::uint16_t));
  }
  return LoadPacked<std::uint32_t>(ends + position * sizeof(std::uint32_t));
}

}  // namespace

std::size_t TagPartSize(std::span<const std::string_view> lines) {
  std::size_t textSize = 0;
  for (const std::string_view line : lines) textSize += line.size();
  // Both numbers must fit the header's 32-bit fields. WriteTagPart narrows them unchecked, so a
  // caller has to ask for the size first.
  if (textSize > std::numeric_limits<std::uint32_t>::max() ||
      lines.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::bad_alloc();
  }
  return sizeof(TTagPartHeader) + lines.size() * EndSize(textSize) + textSize;
}

std::size_t TagPartSize(const std::byte* part) {
  const TTagPartHeader header = Header(part);
  return static_cast<std::size_t>(Text(part, header) - part) + header.textSize;
}

void WriteTagPart(std::byte* at, std::span<const std::string_view> lines) {
  std::size_t textSize = 0;
  for (const std::string_view line : lines) textSize += line.size();
  const TTagPartHeader header{static_cast<std::uint32_t>(lines.size()),
                              static_cast<std::uint32_t>(textSize)};
  std::byte* ends = StorePacked(at, header);
  // Fixed before the loop, since `ends` then moves on through the offset table.
  std::byte* text = ends + lines.size() * EndSize(textSize);
  std::size_t end = 0;
  for (const std::string_view line : lines) {
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!line.empty()) std::memcpy(text + end, line.data(), line.size());
    end += line.size();
    ends = textSize <= kMaxShortText ? StorePacked(ends, static_cast<std::uint16_t>(end))
                                     : StorePacked(ends, static_cast<std::uint32_t>(end));
  }
}

std::size_t TagLineCount(const std::byte* part) { return Header(part).count; }

std::string_view TagLineAt(const std::byte* part, std::size_t position) {
  const TTagPartHeader header = Header(part);
  // A line starts where the one before it ends: "ab", "" and "cde" have ends 2, 2 and 5, so the
  // last spans 2 to 5.
  const std::size_t start = position == 0 ? 0 : End(part, header, position - 1);
  return {reinterpret_cast<const char*>(Text(part, header)) + start,
          End(part, header, position) - start};
}

void OrderTagLines(std::vector<std::string_view>& lines) {
  // Stable, so that of lines comparing equal the one added first leads its
  // run and stays, as adding keeps the line it finds already present.
  std::stable_sort(lines.begin(), lines.end(), [](std::string_view left, std::string_view right) {
    return CompareFolded(left, right) < 0;
  });
  // std::unique compares neighbours only, so it relies on the sort above.
  lines.erase(std::unique(lines.begin(), lines.end(),
                          [](std::string_view left, std::string_view right) {
                            return CompareFolded(left, right) == 0;
                          }),
              lines.end());
}

}  // namespace quorvel
