#pragma once

#include <cstddef>
#include <string_view>

#include "../common/api.h"
#include "position_iterator.h"

namespace quorvel {

class TChessGame;

namespace detail {
// The library's own access to the packed forms behind records and lists.
struct TPackedAccess;
}  // namespace detail

// Tag lines "name=value", sorted and free of duplicates: the tag pairs of a
// game, as its field TagPairs holds them. Lines compare byte by byte after
// folding ASCII and Latin-1 capital letters to small ones; a line that is a
// prefix of another sorts first.
//
// The name part of a line is the text before its first "=", the value part
// the text after it. A line without "=" has an empty name part and the whole
// line as its value part.
//
// The lines belong to the object that holds them (a game, or a TTagList), so
// this class is reached by reference only.
class QUORVEL_API TTagLines {
 public:
  std::size_t Count() const;

  // Line, name part and value part at `position`; a position outside 0 to
  // Count()-1 raises EStringListError.
  std::string_view Line(std::size_t position) const;
  std::string_view Name(std::size_t position) const;
  std::string_view Value(std::size_t position) const;

  // The value part of the first line, in list order, that holds "=" and
  // whose name part equals `name` under the folding; empty when none does.
  std::string_view Find(std::string_view name) const;

  // The lines in list order.
  using TIterator = TPositionIterator<TTagLines, std::string_view>;
  TIterator begin() const;
  TIterator end() const;

 protected:
  TTagLines() = default;
  TTagLines(const TTagLines&) = default;
  TTagLines& operator=(const TTagLines&) = default;
  ~TTagLines() = default;

  // The line at `position`, which is below Count().
  std::string_view At(std::size_t position) const;

  // The lines in their packed form (pgn/packed_tags.h); none when null.
  const std::byte* packed_ = nullptr;

 private:
  friend class TChessGame;
  friend struct detail::TPackedAccess;
  friend TIterator;
};

inline TTagLines::TIterator TTagLines::begin() const { return {this, 0}; }
inline TTagLines::TIterator TTagLines::end() const { return {this, Count()}; }

// A tag list of one's own, which lines are added to one at a time.
class QUORVEL_API TTagList : public TTagLines {
 public:
  TTagList() = default;
  TTagList(const TTagList& other);
  TTagList(TTagList&& other) noexcept;
  TTagList& operator=(TTagList other) noexcept;
  ~TTagList();

  // Inserts `line` at its place in the order and returns its position. When a
  // line that compares equal is already present the list is left unchanged
  // and that line's position is returned. Takes time in the size of the
  // whole list, which is packed anew.
  std::size_t Add(std::string_view line);
};

// Compares two lines after folding: negative, zero or positive.
QUORVEL_API int CompareFolded(std::string_view left, std::string_view right);

}  // namespace quorvel
