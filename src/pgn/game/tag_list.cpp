/*
 * Reads and edits a sorted list of text lines kept in one packed block, where a null pointer
 * stands for the empty list. The views handed out point into that block, so they last only until
 * an Add that inserts a line, or until the block is freed. CompareFolded sets the order, and Add
 * relies on it both to find a line's place and to detect repeats.
 */
#include "quorvel/pgn/tag_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "common/list_index.h"
#include "pgn/game/fold_table.h"
#include "pgn/game/packed_tags.h"
#include "quorvel/common/exceptions.h"

namespace quorvel {

namespace {

std::string_view NamePart(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view{} : line.substr(0, equals);
}

// The split is at the first "=", so "A=b=c" gives "A" and "b=c"; a line without one is all value
// and has an empty name.
std::string_view ValuePart(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

// A copy of the packed form at `packed`, or null for null.
const std::byte* CopyPacked(const std::byte* packed) {
  if (packed == nullptr) return nullptr;
  const std::size_t size = PackedTagsSize(packed);
  auto* copy = new std::byte[size];
  std::memcpy(copy, packed, size);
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
  // A line that is a prefix of the other sorts first: "A=" before "A=1".
  return left.size() < right.size() ? -1 : 1;
}

std::size_t TTagLines::Count() const { return packed_ == nullptr ? 0 : TagLineCount(packed_); }

// Needs a position below Count(), which Line checks and this does not.
std::string_view TTagLines::At(std::size_t position) const { return TagLineAt(packed_, position); }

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
  // An absent name gives the same empty view as a line "name=" does.
  return {};
}

TTagList::TTagList(const TTagList& other) { packed_ = CopyPacked(other.packed_); }

TTagList::TTagList(TTagList&& other) noexcept { packed_ = std::exchange(other.packed_, nullptr); }

// The parameter is built before the swap, so a failed allocation leaves this list as it was; the
// old block is freed with the parameter.
TTagList& TTagList::operator=(TTagList other) noexcept {
  std::swap(packed_, other.packed_);
  return *this;
}

TTagList::~TTagList() { delete[] packed_; }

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
  auto* packed = new std::byte[PackedTagsSize(lines)];
  WritePackedTags(packed, lines);
  // The old block is freed only now, as the views in `lines` point into it until the new one is
  // written.
  delete[] std::exchange(packed_, packed);
  return position;
}

}  // namespace quorvel
