#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pgn/match/engines.h"
#include "pgn/match/matcher.h"

namespace quorvel {

// Both engines, for the tests that run every case on each of them.
inline constexpr TMatchEngine kEngines[] = {TMatchEngine::linear, TMatchEngine::backtracking};

// "linear" or "backtracking".
std::string EngineName(TMatchEngine engine);

// Every successive match of `matcher` in `subject`, each as the texts of its
// groups 0 to GroupCount().
std::vector<std::vector<std::string>> AllMatches(TMatcher& matcher, std::string_view subject);

// Group 0 of every successive match.
std::vector<std::string> MatchTexts(TMatcher& matcher, std::string_view subject);

}  // namespace quorvel
