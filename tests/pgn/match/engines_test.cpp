#include "pgn/match/engines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/matches.h"

namespace quorvel {

namespace {

// Whether `pattern` repeats something without bound: a "+" or "*" that is
// neither escaped nor inside brackets.
bool RepeatsWithoutBound(std::string_view pattern) {
  bool inBrackets = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '[') {
      inBrackets = true;
    } else if (c == ']') {
      inBrackets = false;
    } else if (!inBrackets && (c == '+' || c == '*')) {
      return true;
    }
  }
  return false;
}

TEST(EnginesTest, RepeatsWithoutBoundTellsThePatterns) {
  EXPECT_TRUE(RepeatsWithoutBound(R"(\[(\w+)\])"));
  EXPECT_TRUE(RepeatsWithoutBound(R"((a){1,2})+)"));
  EXPECT_FALSE(RepeatsWithoutBound(R"((1-0|\*)[+#]?)"));
}

// A pattern that repeats without bound costs a backtracking engine time
// quadratic in the subject (pgn_hostile_tests shows it), so no such search
// may run on one; a scanner written for the pattern is linear.
TEST(EnginesTest, NoUnboundedSearchRunsOnTheBacktrackingEngine) {
  for (std::size_t index = 0; index < kSearchCount; ++index) {
    const auto search = static_cast<TSearch>(index);
    SCOPED_TRACE(SearchPatterns[search]);
    if (RepeatsWithoutBound(SearchPatterns[search])) {
      EXPECT_NE(SearchEngine(search), TMatchEngine::backtracking);
    }
  }
}

// Each search's matcher, engine or scanner, has the groups of its pattern
// and finds what the pattern on an engine finds.
TEST(EnginesTest, EverySearchMatchesAsItsPatternDoes) {
  const std::string_view subject = "x [Event \"E\"]\n1. e4 e5 2. Nf3 1-0 [Site \"S\"] 1. d4 *";
  for (std::size_t index = 0; index < kSearchCount; ++index) {
    const auto search = static_cast<TSearch>(index);
    SCOPED_TRACE(SearchPatterns[search]);
    auto matcher = CreateMatcher(search);
    auto engine = CompilePattern(SearchPatterns[search], TMatchEngine::backtracking);
    const std::vector<std::vector<std::string>> expected = AllMatches(*engine, subject);
    EXPECT_EQ(AllMatches(*matcher, subject), expected);
    EXPECT_FALSE(expected.empty());
  }
}

}  // namespace

}  // namespace quorvel
