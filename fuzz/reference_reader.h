#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A second reader of games, written straight from the rules with std::regex
// (a plain backtracking engine) and a linear-search tag list, against which
// the fuzzer checks ParseGames. It recurses once per byte matched, so it is
// only fit for short texts.
struct TReferenceGame {
  std::vector<std::string> tagLines;              // in list order
  std::vector<std::array<std::string, 6>> moves;  // the six components of each
  std::string termination;
};

std::vector<TReferenceGame> ReadReferenceGames(std::string_view text);

}  // namespace quorvel
