#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A tag pair as the tag-pair search finds it.
struct TTagPair {
  std::string_view name;
  std::string_view value;
};

// The tag pairs of one game as lines "name=value", kept sorted and free of
// duplicates. Lines compare byte by byte after folding ASCII and Latin-1
// capital letters to small ones; a line that is a prefix of another sorts
// first.
//
// The name part of a line is the text before its first "=", the value part
// the text after it. A line without "=" has an empty name part and the whole
// line as its value part.
class TTagList {
 public:
  // Inserts `line` at its place in the order and returns its position. When a
  // line that compares equal is already present the list is left unchanged
  // and that line's position is returned.
  std::size_t Add(std::string_view line);

  // Adds the line "name=value", as Add does.
  std::size_t AddPair(std::string_view name, std::string_view value);

  std::size_t Count() const { return lines_.size(); }

  // The lines in list order, as views that stay valid until the list changes.
  class TIterator;
  TIterator begin() const;
  TIterator end() const;

  // Line, name part and value part at `position`; a position outside 0 to
  // Count()-1 raises EStringListError.
  std::string_view Line(std::size_t position) const;
  std::string_view Name(std::size_t position) const;
  std::string_view Value(std::size_t position) const;

  // The value part of the first line, in list order, that holds "=" and
  // whose name part equals `name` under the folding; empty when none does.
  std::string_view Find(std::string_view name) const;

  // Adds the lines "name=value" of `pairs` with the outcome of AddPair on
  // each in turn, sorting once instead of inserting one at a time: time
  // n log n where one by one takes n^2 for a game of many tag pairs.
  void AddPairs(std::span<const TTagPair> pairs);

 private:
  // A line's bytes within text_.
  struct TSpan {
    std::size_t offset;
    std::size_t length;
  };

  std::string_view LineAt(TSpan span) const { return {text_.data() + span.offset, span.length}; }
  // Places the line that ends text_ and starts at `offset` into the order.
  std::size_t InsertTail(std::size_t offset);
  // Drops from text_ the bytes of lines that are not in the list.
  void Compact();

  std::string text_;          // the bytes of all lines
  std::vector<TSpan> lines_;  // the lines in sorted order
};

class TTagList::TIterator {
 public:
  using value_type = std::string_view;
  using difference_type = std::ptrdiff_t;

  TIterator() = default;

  std::string_view operator*() const { return list_->LineAt(*span_); }
  TIterator& operator++() {
    ++span_;
    return *this;
  }
  TIterator operator++(int) {
    TIterator before = *this;
    ++span_;
    return before;
  }
  friend bool operator==(const TIterator&, const TIterator&) = default;

 private:
  friend class TTagList;
  TIterator(const TTagList* list, const TSpan* span) : list_(list), span_(span) {}

  const TTagList* list_ = nullptr;
  const TSpan* span_ = nullptr;
};

inline TTagList::TIterator TTagList::begin() const { return {this, lines_.data()}; }
inline TTagList::TIterator TTagList::end() const { return {this, lines_.data() + lines_.size()}; }

// Compares two lines after folding: negative, zero or positive.
int CompareFolded(std::string_view left, std::string_view right);

}  // namespace quorvel
