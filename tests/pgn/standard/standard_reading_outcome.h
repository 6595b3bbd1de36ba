#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// What the standard notation reads in a text, in short: per game its tag
// lines joined by ";", its moves written back from their components and its
// marker, as "White=A;Black=B | e4 e5 Nf3 | 1-0"; per diagnostic
// "line:column message: text".
struct TStandardOutcome {
  std::vector<std::string> games;
  std::vector<std::string> diagnostics;

  friend bool operator==(const TStandardOutcome&, const TStandardOutcome&) = default;
};

TStandardOutcome StandardOutcome(std::string_view text, std::size_t threads = 1,
                                 std::size_t chunkSize = 0);

// The same of `text` fed to a TStandardStream in windows of `window` bytes,
// each read on `threads` threads in chunks of `chunkSize`.
TStandardOutcome StreamedOutcome(std::string_view text, std::size_t window, std::size_t threads = 1,
                                 std::size_t chunkSize = 0);

}  // namespace quorvel
