#pragma once

#include <string_view>
#include <vector>

#include "game_text.h"

namespace quorvel {

// A second reader of games, written straight from the rules with std::regex
// (a plain backtracking engine) and a linear-search tag list, against which
// the fuzzer checks ParseGames. It recurses once per byte matched, so it is
// only fit for short texts.
std::vector<TGameText> ReadReferenceGames(std::string_view text);

}  // namespace quorvel
