/*
 * Finds bracketed pairs of a word and a quoted value, such as [Event "Open"]. TagPairAt tests one
 * position and gives offsets into the text; the matcher tries it at each "[" from the start
 * position on. It keeps the name and value of its last match as views into the subject, so they
 * last no longer than the subject's bytes.
 */
#include "pgn/tag_pair_scanner.h"

#include "pgn/pattern_bytes.h"

namespace quorvel {

std::optional<TTagPairBounds> TagPairAt(std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  if (at >= size || text[at] != '[') return std::nullopt;
  TTagPairBounds bounds{};
  bounds.nameStart = at + 1;
  std::size_t i = bounds.nameStart;
  while (i < size && IsPatternWord(text[i])) ++i;
  bounds.nameEnd = i;
  while (i < size && IsPatternSpace(text[i])) ++i;
  // At least one space byte must part the name from the quote. The end of the text is tested
  // before text[i] is read.
  if (bounds.nameEnd == bounds.nameStart || i == bounds.nameEnd || i == size || text[i] != '"') {
    return std::nullopt;
  }
  bounds.valueStart = i + 1;
  bounds.valueEnd = text.find('"', bounds.valueStart);
  // An empty value is no pair. In [A "b"] the name spans 1 to 2 and the value 4 to 5.
  if (bounds.valueEnd == std::string_view::npos || bounds.valueEnd == bounds.valueStart ||
      bounds.valueEnd + 1 == size || text[bounds.valueEnd + 1] != ']') {
    return std::nullopt;
  }
  return bounds;
}

namespace {

class TTagPairScanner final : public TMatcher {
 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    for (std::size_t bracket = subject.find('[', start); bracket != std::string_view::npos;
         bracket = subject.find('[', bracket + 1)) {
      if (const auto bounds = TagPairAt(subject, bracket)) {
        name_ = subject.substr(bounds->nameStart, bounds->nameEnd - bounds->nameStart);
        value_ = subject.substr(bounds->valueStart, bounds->valueEnd - bounds->valueStart);
        matchStart = bracket;
        matchEnd = bounds->End();
        return true;
      }
    }
    return false;
  }

  std::string_view Capture(int group) const override { return group == 1 ? name_ : value_; }

  int CaptureCount() const override { return 2; }

 private:
  std::string_view name_;
  std::string_view value_;
};

}  // namespace

std::unique_ptr<TMatcher> CreateTagPairScanner() { return std::make_unique<TTagPairScanner>(); }

}  // namespace quorvel
