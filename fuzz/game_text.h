#pragma once

#include <array>
#include <string>
#include <vector>

namespace quorvel {

// A game in standard types only, so that the fuzzer can compare the games of
// readers that share no types with ParseGames: the reference reader and the
// library's plain copy.
struct TGameText {
  std::vector<std::string> tagLines;              // in list order
  std::vector<std::array<std::string, 6>> moves;  // the six components of each
  std::string termination;
};

}  // namespace quorvel
