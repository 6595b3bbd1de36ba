#include "pgn/stream/open_attempt.h"

#include <re2/re2.h>

#include <string>

#include "pgn/match/byte_options.h"
#include "pgn/match/matcher.h"
#include "pgn/stream/prefix_pattern.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/search_patterns.h"

namespace quorvel {

// Buys: the first open attempt for about the cost of reading the last game
// held, not the window. Applies to every window but the input's last.
//
// The argument: the pattern is the beginnings of game matches, anchored at
// the subject's end; RE2 runs a pattern anchored there backwards from the
// end, as long as the bytes read can still lie inside a game match, and
// takes the longest, which begins at the first open attempt. The text
// between two games stops it, since nothing follows a termination marker
// in a match.
class TOpenAttempt::TRegex {
 public:
  TRegex()
      : regex_("(?:" + WithExplicitClasses(PrefixPattern(SearchPatterns[TSearch::searchGame])) +
                   ")\\z",
               ByteOptions()) {
    if (!regex_.ok()) throw ERegexError(regex_.error());
  }

  std::size_t First(std::string_view text, std::size_t from) const {
    if (from >= text.size()) return std::string_view::npos;
    re2::StringPiece match;
    // The empty beginning at the end always matches.
    if (!regex_.Match(re2::StringPiece(text.data(), text.size()), from, text.size(),
                      RE2::UNANCHORED, &match, 1)) {
      return std::string_view::npos;
    }
    const auto start = static_cast<std::size_t>(match.data() - text.data());
    return start < text.size() ? start : std::string_view::npos;
  }

 private:
  RE2 regex_;
};

TOpenAttempt::TOpenAttempt() : regex_(std::make_unique<TRegex>()) {}

TOpenAttempt::~TOpenAttempt() = default;

std::size_t TOpenAttempt::First(std::string_view text, std::size_t from) const {
  return regex_->First(text, from);
}

}  // namespace quorvel
