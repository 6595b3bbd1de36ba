// Reading the standard notation in chunks must give the games and the
// diagnostics of reading on one thread, wherever the cuts fall: inside
// games, comments, variations and tag pairs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/standard/standard_reading_outcome.h"
#include "support/repeat.h"

namespace quorvel {

namespace {

// Games whose comments and variations hold lines that begin with "[", where
// chunks are cut, and whose faults skip them.
const std::string kTricky =
    "[Event \"A\"]\n[Site \"B\"]\n\n1. e4 {a comment\n[Event \"in the comment\"]\n} e5 "
    "(1... c5 {\n[Event \"x\"]\n} (1... e6\n[Event \"ends the variation\"]\n1. d4 *\n"
    "[Event \"C\"]\n1. d4 $1 d5?! 2. c4 ; rest\n% escape\n2... e6 1/2-1/2\n\n"
    "[Event \"D\"]\n1. e4 -- 2. d4 *\n"
    "1. e4 e5 0-1\n"
    "[Event \"E\"]\n1. Nf3\n[Event \"F\"]\n1. c4 c5 2. 0-0 e8Q 1-0\n"
    "[Event \"G\"]\n1. e4 {never closes? no: } (((1-0)))\n[Event \"H\" ]\n *\n";

TEST(StandardChunksTest, GiveTheOutcomeOfOneThreadWhereverTheCutsFall) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"tricky games", Repeat(kTricky, 3)},
      {"a comment that never closes", kTricky + "[Event \"I\"]\n1. e4 {\n" + Repeat(kTricky, 2)},
      {"a variation that never closes", kTricky + "[Event \"I\"]\n1. e4 (\n" + kTricky},
      {"a variation that closes across games",
       "[Event \"J\"]\n1. e4 ( e5\n1-0\n[Event \"K\"] ) e5 *\n" + kTricky},
      {"CR-LF", "[Event \"A\"]\r\n\r\n1. e4 {c\r\n[Event \"x\"]\r\n} e5 *\r\n\r\n" + kTricky},
      {"byte-order mark", "\xEF\xBB\xBF[Event \"A\"] e4 *\n" + kTricky},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStandardOutcome whole = StandardOutcome(c.text);
    ASSERT_FALSE(whole.games.empty());
    for (std::size_t chunkSize = 1; chunkSize <= c.text.size();
         chunkSize += chunkSize < 64 ? 1 : 37) {
      SCOPED_TRACE(testing::Message() << "chunks of " << chunkSize);
      ASSERT_EQ(StandardOutcome(c.text, 4, chunkSize), whole);
    }
  }
}

// A game of many chunks is read whole, once.
TEST(StandardChunksTest, ReadLongGamesAcrossManyChunks) {
  std::string game = "[Event \"long\"]\n";
  for (int i = 1; i <= 2000; ++i) {
    game += std::to_string(i) + ". e4 {c} (d4 (c4)) e5 ";
  }
  game += "1-0\n";
  const std::string text = Repeat(game, 3);
  const TStandardOutcome whole = StandardOutcome(text);
  ASSERT_EQ(whole.games.size(), 3u);
  for (const std::size_t chunkSize : {1u, 7u, 100u, 4096u}) {
    SCOPED_TRACE(testing::Message() << "chunks of " << chunkSize);
    EXPECT_EQ(StandardOutcome(text, 4, chunkSize), whole);
  }
}

// A stream's windows may end anywhere: in a comment, a variation, a tag
// pair, a token, the byte-order mark.
TEST(StandardChunksTest, StreamsWithTheOutcomeOfTheWholeText) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"tricky games", Repeat(kTricky, 2)},
      {"a comment that never closes", kTricky + "[Event \"I\"]\n1. e4 {\n" + kTricky},
      {"a variation that never closes", kTricky + "[Event \"I\"]\n1. e4 (\n" + kTricky},
      {"byte-order mark", "\xEF\xBB\xBF[Event \"A\"] e4 *\n" + kTricky},
      {"a byte-order mark's start", "\xEF\xBB e4 *"},
      {"no marker, the next tag section on its line",
       "1. e4 e5[Event \"B\"]" + std::string(200, '\xFF') + "\n1. d4 *"},
      {"no game", "\n\n{c} ; d\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TStandardOutcome whole = StandardOutcome(c.text);
    for (const std::size_t window : {1u, 2u, 3u, 5u, 16u, 100u}) {
      SCOPED_TRACE(testing::Message() << "windows of " << window);
      EXPECT_EQ(StreamedOutcome(c.text, window), whole);
      EXPECT_EQ(StreamedOutcome(c.text, window, 4, 3), whole);
    }
  }
}

}  // namespace

}  // namespace quorvel
