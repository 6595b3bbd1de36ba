#include "pgn/tag_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "common/exceptions.h"
#include "common/list_index.h"
#include "pgn/tag_part.h"

namespace quorvel {

namespace {

// Maps "A" to "Z" and the Latin-1 capitals 192-214 and 216-222 to the byte 32
// higher; 215 (the multiplication sign) and everything else stay as they are.
constexpr auto kFoldTable = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned byte = 0; byte < table.size(); ++byte) {
    const bool capital =
        (byte >= 'A' && byte <= 'Z') || (byte >= 192 && byte <= 222 && byte != 215);
    table[byte] = static_cast<unsigned char>(capital ? byte + 32 : byte);
  }
  return table;
}();

unsigned char Fold(char byte) { return kFoldTable[static_cast<unsigned char>(byte)]; }

std::string_view NamePart(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view{} : line.substr(0, equals);
}

std::string_view ValuePart(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

// A copy of the packed form at `part`, or null for null.
const std::byte* CopyPart(const std::byte* part) {
  if (part == nullptr) return nullptr;
  const std::size_t size = TagPartSize(part);
  auto* copy = new std::byte[size];
  std::memcpy(copy, part, size);
  return copy;
}

}  // namespace

int CompareFolded(std::string_view left, std::string_view right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = Fold(left[i]) - Fold(right[i]);
    if (difference != 0) return difference;
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

std::size_t TTagLines::Count() const { return part_ == nullptr ? 0 : TagLineCount(part_); }

std::string_view TTagLines::At(std::size_t position) const { return TagLineAt(part_, position); }

std::string_view TTagLines::Line(std::size_t position) const {
  if (position >= Count()) throw EStringListError(ListIndexMessage(position));
  return At(position);
}

std::string_view TTagLines::Name(std::size_t position) const { return NamePart(Line(position)); }

std::string_view TTagLines::Value(std::size_t position) const { return ValuePart(Line(position)); }

std::string_view TTagLines::Find(std::string_view name) const {
  for (const std::string_view line : *this) {
    const auto equals = line.find('=');
    if (equals != std::string_view::npos && CompareFolded(line.substr(0, equals), name) == 0) {
      return line.substr(equals + 1);
    }
  }
  return {};
}

TTagList::TTagList(const TTagList& other) { part_ = CopyPart(other.part_); }

TTagList::TTagList(TTagList&& other) noexcept { part_ = std::exchange(other.part_, nullptr); }

TTagList& TTagList::operator=(TTagList other) noexcept {
  std::swap(part_, other.part_);
  return *this;
}

TTagList::~TTagList() { delete[] part_; }

std::size_t TTagList::Add(std::string_view line) {
  // The first line that does not sort before `line`.
  std::size_t position = 0;
  for (std::size_t after = Count(); position < after;) {
    const std::size_t middle = position + (after - position) / 2;
    if (CompareFolded(At(middle), line) < 0) {
      position = middle + 1;
    } else {
      after = middle;
    }
  }
  if (position < Count() && CompareFolded(At(position), line) == 0) return position;
  // Packed anew with the line in its place: the lines stay in one block as
  // a game's do, and a list built by hand is short.
  std::vector<std::string_view> lines(begin(), end());
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position), line);
  auto* part = new std::byte[TagPartSize(lines)];
  WriteTagPart(part, lines);
  delete[] std::exchange(part_, part);
  return position;
}

}  // namespace quorvel
