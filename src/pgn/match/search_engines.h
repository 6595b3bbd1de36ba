#pragma once

#include <array>
#include <memory>
#include <optional>

#include "pgn/match/matcher.h"
#include "pgn/scanners/tag_pair_scanner.h"
#include "pgn/scanners/termination_scanner.h"
#include "quorvel/pgn/search_patterns.h"

namespace quorvel {

// The engine behind each search's matcher, indexed by TSearch; none where a
// scanner written for the pattern takes the whole search. The reader puts
// the game search's matcher behind a scanner of its own (game_scanner.h).
//
// The game search runs over the whole text, and the full-move search over a
// game's tag section, whose values may hold long runs of digits; both
// patterns repeat without bound, where a backtracking engine can take time
// quadratic in the subject; the game scanner leaves its engine the searches
// whose first attempt fails, which are where that time would go. The move
// search is bounded and wants its groups, which the backtracking engine
// hands out at once.
inline constexpr std::array<std::optional<TMatchEngine>, kSearchCount> kSearchEngines{
    TMatchEngine::linear,        // searchGame
    std::nullopt,                // searchTagPair
    TMatchEngine::linear,        // searchFullMove
    std::nullopt,                // searchTermination
    TMatchEngine::backtracking,  // searchMove
};

constexpr std::optional<TMatchEngine> SearchEngine(TSearch search) {
  return kSearchEngines[static_cast<std::size_t>(search)];
}

// A matcher for `search`: its pattern from SearchPatterns on its engine, or
// its scanner.
inline std::unique_ptr<TMatcher> CreateSearchMatcher(TSearch search) {
  switch (search) {
    case TSearch::searchTagPair:
      return CreateTagPairScanner();
    case TSearch::searchTermination:
      return CreateTerminationScanner();
    case TSearch::searchGame:
    case TSearch::searchFullMove:
    case TSearch::searchMove:
      break;
  }
  return CreateMatcher(SearchPatterns[search], *SearchEngine(search));
}

}  // namespace quorvel
