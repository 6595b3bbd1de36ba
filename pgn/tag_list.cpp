#include "pgn/tag_list.h"

#include <algorithm>
#include <array>

#include "common/exceptions.h"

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

std::size_t TTagList::Add(std::string_view line) {
  const std::size_t offset = text_.size();
  text_.append(line);
  return InsertTail(offset);
}

std::size_t TTagList::AddPair(std::string_view name, std::string_view value) {
  const std::size_t offset = text_.size();
  text_.append(name).append(1, '=').append(value);
  return InsertTail(offset);
}

std::size_t TTagList::InsertTail(std::size_t offset) {
  const TSpan added{offset, text_.size() - offset};
  const std::string_view line = LineAt(added);
  const auto place = std::lower_bound(lines_.begin(), lines_.end(), line,
                                      [this](TSpan existing, std::string_view wanted) {
                                        return CompareFolded(LineAt(existing), wanted) < 0;
                                      });
  const auto position = static_cast<std::size_t>(place - lines_.begin());
  if (place != lines_.end() && CompareFolded(LineAt(*place), line) == 0) {
    text_.resize(offset);
    return position;
  }
  lines_.insert(place, added);
  return position;
}

std::string_view TTagList::Line(std::size_t position) const {
  if (position >= lines_.size()) throw EStringListError(ListIndexMessage(position));
  return LineAt(lines_[position]);
}

std::string_view TTagList::Name(std::size_t position) const { return NamePart(Line(position)); }

std::string_view TTagList::Value(std::size_t position) const { return ValuePart(Line(position)); }

std::string_view TTagList::Find(std::string_view name) const {
  for (const TSpan span : lines_) {
    const std::string_view line = LineAt(span);
    const auto equals = line.find('=');
    if (equals != std::string_view::npos && CompareFolded(line.substr(0, equals), name) == 0) {
      return line.substr(equals + 1);
    }
  }
  return {};
}

void TTagList::AddPairs(std::span<const TTagPair> pairs) {
  std::size_t bytes = text_.size();
  for (const TTagPair& pair : pairs) bytes += pair.name.size() + 1 + pair.value.size();
  text_.reserve(bytes);
  std::vector<TSpan> added;
  added.reserve(pairs.size());
  for (const TTagPair& pair : pairs) {
    const std::size_t offset = text_.size();
    text_.append(pair.name).append(1, '=').append(pair.value);
    added.push_back({offset, text_.size() - offset});
  }
  const auto compare = [this](TSpan left, TSpan right) {
    return CompareFolded(LineAt(left), LineAt(right));
  };
  // Stable, so that of lines comparing equal the one added first leads its
  // run and stays, as Add keeps the line it finds already present.
  std::stable_sort(added.begin(), added.end(),
                   [&](TSpan left, TSpan right) { return compare(left, right) < 0; });
  std::vector<TSpan> merged;
  merged.reserve(lines_.size() + added.size());
  auto existing = lines_.begin();
  for (const TSpan line : added) {
    while (existing != lines_.end() && compare(*existing, line) < 0) merged.push_back(*existing++);
    const bool present = (existing != lines_.end() && compare(*existing, line) == 0) ||
                         (!merged.empty() && compare(merged.back(), line) == 0);
    if (!present) merged.push_back(line);
  }
  merged.insert(merged.end(), existing, lines_.end());
  const bool dropped = merged.size() < lines_.size() + added.size();
  lines_ = std::move(merged);
  if (dropped) Compact();
}

void TTagList::Compact() {
  std::size_t bytes = 0;
  for (const TSpan line : lines_) bytes += line.length;
  std::string text;
  text.reserve(bytes);
  for (TSpan& line : lines_) {
    const std::size_t offset = text.size();
    text.append(LineAt(line));
    line.offset = offset;
  }
  text_ = std::move(text);
}

}  // namespace quorvel
