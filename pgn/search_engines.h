#pragma once

#include <array>

#include "pgn/matcher.h"
#include "pgn/search_patterns.h"

namespace quorvel {

// The engine behind each search's matcher, indexed by TSearch.
//
// The game search runs over the whole text, and the full-move search over a
// game's tag section, whose values may hold long runs of digits; both
// patterns repeat without bound, where a backtracking engine can take time
// quadratic in the subject. The other three are bounded, or searched only at
// "[" or on one move token, and want their groups, which the backtracking
// engine hands out at once.
inline constexpr std::array<TMatchEngine, kSearchCount> kSearchEngines{
    TMatchEngine::linear,        // searchGame
    TMatchEngine::backtracking,  // searchTagPair
    TMatchEngine::linear,        // searchFullMove
    TMatchEngine::backtracking,  // searchTermination
    TMatchEngine::backtracking,  // searchMove
};

constexpr TMatchEngine SearchEngine(TSearch search) {
  return kSearchEngines[static_cast<std::size_t>(search)];
}

// A matcher for `search`: its pattern from SearchPatterns, on its engine.
inline std::unique_ptr<TMatcher> CreateSearchMatcher(TSearch search) {
  return CreateMatcher(SearchPatterns[search], SearchEngine(search));
}

}  // namespace quorvel
