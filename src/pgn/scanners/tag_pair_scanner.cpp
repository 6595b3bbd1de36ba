#include "pgn/scanners/tag_pair_scanner.h"

#include "common/fast_paths.h"
#include "pgn/match/engines.h"
#include "pgn/match/pattern_bytes.h"
#include "pgn/scanners/byte_scan.h"
#include "pgn/scanners/word_scan.h"

namespace quorvel {

std::optional<TTagPair> TagPairAt(std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  if (at >= size || text[at] != '[') return std::nullopt;
  const std::size_t nameStart = at + 1;
  const std::size_t nameEnd = WordEnd(text, nameStart);
  if (nameEnd == nameStart) return std::nullopt;
  // Mostly one space stands before the value's quote, which is no space.
  std::size_t i = nameEnd + 1;
  if (!kFastPaths || i >= size || text[nameEnd] != ' ' || text[i] != '"') {
    i = SpaceEnd(text, nameEnd);
    if (i == nameEnd || i == size || text[i] != '"') return std::nullopt;
  }
  const std::size_t valueStart = i + 1;
  const std::size_t valueEnd = FindByte(text, valueStart, '"');
  if (valueEnd == std::string_view::npos || valueEnd == valueStart || valueEnd + 1 == size ||
      text[valueEnd + 1] != ']') {
    return std::nullopt;
  }
  // Within the text, as checked: views made without substr's check, which
  // is not inlined and would run twice for each of the dozen pairs of a game.
  return TTagPair{std::string_view(text.data() + nameStart, nameEnd - nameStart),
                  std::string_view(text.data() + valueStart, valueEnd - valueStart)};
}

namespace {

class TTagPairScanner final : public TMatcher {
 protected:
  bool Find(std::string_view subject, std::size_t start, std::size_t& matchStart,
            std::size_t& matchEnd) override {
    for (std::size_t bracket = subject.find('[', start); bracket != std::string_view::npos;
         bracket = subject.find('[', bracket + 1)) {
      if (const auto pair = TagPairAt(subject, bracket)) {
        name_ = pair->name;
        value_ = pair->value;
        matchStart = bracket;
        matchEnd = pair->EndIn(subject);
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
