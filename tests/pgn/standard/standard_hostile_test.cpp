// Inputs that would take time quadratic in their length if any part of the
// standard reader (or its line count for diagnostics) went back over the
// text: each takes well under a second, on one thread, in chunks and
// streamed in windows alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/standard/standard_reading_outcome.h"
#include "support/repeat.h"

namespace quorvel {

namespace {

constexpr std::size_t kSize = std::size_t{4} << 20;
// Games or lines that each give a diagnostic: fewer, as each costs strings.
constexpr std::size_t kCount = std::size_t{1} << 15;

struct TCase {
  const char* name;
  std::string text;
  std::size_t games;
  std::size_t diagnostics;
};

void ExpectQuick(const TCase& c) {
  SCOPED_TRACE(c.name);
  const TStandardOutcome whole = StandardOutcome(c.text);
  EXPECT_EQ(whole.games.size(), c.games);
  EXPECT_EQ(whole.diagnostics.size(), c.diagnostics);
  EXPECT_EQ(StandardOutcome(c.text, 4, 1 << 16), whole);
  EXPECT_EQ(StreamedOutcome(c.text, 1 << 20), whole);
}

TEST(StandardHostileTest, LongComments) {
  ExpectQuick(
      {"a closed comment", "[Event \"A\"] e4 {" + std::string(kSize, 'x') + "} e5 *", 1, 0});
  ExpectQuick(
      {"a comment that never closes", "[Event \"A\"] e4 {" + std::string(kSize, 'x'), 0, 1});
  ExpectQuick({"many lines in a comment that never closes",
               "e4 {" + Repeat("[a \"x\n", kSize / 8) + "[Event \"B\"] *", 1, 1});
  ExpectQuick({"a comment that never closes in each game",
               Repeat("[Event \"A\"]\n1. e4 {\n", kCount), 0, kCount});
}

TEST(StandardHostileTest, DeepVariations) {
  ExpectQuick({"parentheses", "[Event \"A\"] e4 " + std::string(kSize, '('), 0, 1});
  ExpectQuick({"a million nested variations",
               "[Event \"A\"] e4 " + std::string(1000000, '(') + std::string(1000000, ')') + " *",
               1, 0});
  ExpectQuick({"a variation that never closes in each game",
               Repeat("[Event \"A\"]\n1. e4 (d4 {c}\n", kCount), 0, kCount});
}

TEST(StandardHostileTest, ManyLines) {
  ExpectQuick({"line feeds before a diagnostic",
               Repeat("\n", kSize) + "[Event \"A\"] e4 -- *\n" + Repeat("\n", kSize) + "e4", 1, 2});
  ExpectQuick({"a diagnostic on every line", Repeat("Z0 *\n", kCount), 0, kCount});
}

// Runs that no reader from a cut inside them may read to their end: in
// chunks of a kilobyte, that would be thousands of times the text.
TEST(StandardHostileTest, LongRunsInSmallChunks) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a token", "[Event \"A\"] e4 " + std::string(kSize, 'a') + " *"},
      {"a glyph", "[Event \"A\"] e4 $" + std::string(kSize, '1') + " *"},
      {"whitespace", "[Event \"A\"] e4 " + std::string(kSize, ' ') + " *"},
      {"tag pairs that never close on one line", Repeat("[a \"", kSize / 4)},
      {"tag pairs that never close across lines", Repeat("[a \"\n", kSize / 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StandardOutcome(c.text, 4, 1024), StandardOutcome(c.text));
  }
}

}  // namespace

}  // namespace quorvel
