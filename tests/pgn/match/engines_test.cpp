#include "pgn/match/search_engines.h"

#include <gtest/gtest.h>

namespace quorvel {

namespace {

// The searches that run over text of unbounded length with patterns that
// repeat without bound must be on the linear engine; the hostile inputs of
// pgn_hostile_tests show what the other choice costs.
TEST(SearchEnginesTest, UnboundedSearchesRunOnTheLinearEngine) {
  const struct {
    TSearch search;
    std::optional<TMatchEngine> engine;
  } cases[] = {
      {TSearch::searchGame, TMatchEngine::linear},       {TSearch::searchTagPair, std::nullopt},
      {TSearch::searchFullMove, TMatchEngine::linear},   {TSearch::searchTermination, std::nullopt},
      {TSearch::searchMove, TMatchEngine::backtracking},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.search));
    EXPECT_EQ(SearchEngine(c.search), c.engine);
  }
}

}  // namespace

}  // namespace quorvel
