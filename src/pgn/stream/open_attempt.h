#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace quorvel {

// Where the game search cannot yet decide, in a text that goes on beyond
// what is held of it.
//
// An attempt of the game search at a position s of the held text is open
// when the text from s to its end is the beginning of a game match: the
// bytes that follow may complete it, or make a match there longer or of
// another path. An attempt that is not open is decided by the held text
// alone: if it fails there it fails on every text that goes on from it (a
// match on the longer text would have the held part as its beginning), and
// if it matches, no path of a higher priority reaches past the end, so the
// longer text gives the same match.
//
// A match that ends with the held text counts as open too: the bytes after
// it cannot change it, but its bytes are the beginning of a match as well.
//
// So a search from p over the held text gives what it gives on the whole
// text wherever its match begins before the first open attempt from p on;
// and where it finds none before that attempt, the search on the whole text
// goes on as a search from the open attempt, every attempt before it having
// failed for good.
class TOpenAttempt {
 public:
  TOpenAttempt();
  ~TOpenAttempt();
  TOpenAttempt(const TOpenAttempt&) = delete;
  TOpenAttempt& operator=(const TOpenAttempt&) = delete;

  // The first position from `from` on at which the game search's attempt is
  // open at the end of `text`; npos when there is none before its end.
  std::size_t First(std::string_view text, std::size_t from) const;

 private:
  class TRegex;
  std::unique_ptr<TRegex> regex_;
};

}  // namespace quorvel
