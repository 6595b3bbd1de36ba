#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game_text.h"

namespace quorvel {

// What ParseGames(text) gives in the library's second copy, built with the
// fast paths off and linked beside the first in a namespace of its own: the
// games, or the error it raised. Errors of the C++ library (std::bad_alloc)
// escape.
struct TPlainOutcome {
  std::vector<TGameText> games;
  std::string errorClass;  // the error's ClassName(), empty when none was raised
  std::string errorMessage;
};

TPlainOutcome ReadPlainWay(std::string_view text);

}  // namespace quorvel
