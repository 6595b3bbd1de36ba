/*
 * Checks ParseGames on whole texts, from a fixture game to one of a million half-moves, comparing
 * tags, moves and termination as lines of text. Most cases go through ReadAndStream, which parses
 * the text whole, streams it again in tiny windows on one and on three threads, and returns the
 * whole parse for comparison with the expected games. A wrong expectation therefore fails in the
 * calling test, while a difference between streaming and parsing whole fails inside the helper.
 * Empty input must throw, whereas text without a game gives an empty list.
 */
#include "quorvel/pgn/parse_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/common/exceptions.h"
#include "support/describe_games.h"
#include "support/expect_throw.h"
#include "support/files.h"
#include "support/streamed_games.h"

namespace quorvel {

namespace {

// The games of ParseGames(text), described. Streamed in windows of a few
// bytes, read a few at a time, every case gives these games too.
std::vector<TGameLines> ReadAndStream(std::string_view text) {
  // The whole parse is the reference for both streamed runs below, so a mistake that all of them
  // share shows only in the caller's comparison.
  const std::vector<TGameLines> games = DescribeGames(ParseGames(text));
  for (const std::size_t window : {1, 2, 5, 16, 41}) {
    SCOPED_TRACE("window " + std::to_string(window));
    EXPECT_EQ(DescribeGames(StreamedGames(text, {.threads = 1, .windowSize = window}, 3)), games);
    // Chunks of 7 bytes meet windows on both sides of their size: a window of 41 spans several
    // chunks, one of 5 is smaller than a single chunk.
    EXPECT_EQ(
        DescribeGames(StreamedGames(text, {.threads = 3, .chunkSize = 7, .windowSize = window})),
        games);
  }
  return games;
}

TEST(ParseGamesTest, ReadsTagsMovesAndTermination) {
  const TGameList games = ParseGames(ReadFile(FixturePath("casual_game.pgn")));
  ASSERT_EQ(games.size(), 1u);
  // Tags come first in sorted order, then one line per half-move, then the termination. A move
  // line holds piece, origin, capture, square, promotion and check sign between bars, so Qxf7#
  // becomes "Q||x|f7||#".
  EXPECT_EQ(DescribeGame(games[0]), (std::vector<std::string>{
                                        "Black=Ben",
                                        "Event=Casual game",
                                        "Result=1-0",
                                        "White=Anna",
                                        "|||e4||",
                                        "|||e5||",
                                        "Q|||h5||",
                                        "N|||c6||",
                                        "B|||c4||",
                                        "N|||f6||",
                                        "Q||x|f7||#",
                                        "1-0",
                                    }));
  EXPECT_EQ(games[0].TagPairs.Find("White"), "Anna");
}

TEST(ParseGamesTest, ReadsGamesInTextOrderAndSkipsWhatIsAround) {
  // The preamble has a full move and a marker but no tag pair, so it must not become a game.
  const std::string text =
      "preamble 1. e4 1-0\n"
      "[Event \"A\"]\n1. e4 e5 2. O-O-O O-O 0-1\n"
      "between\n"
      "[Event \"B\"]\n[Round \"2\"]\n1. d8=Q+ exd8=N# 1/2-1/2 trailing";
  // Castling fills the square field, and the e of exd8=N# fills the origin field.
  EXPECT_EQ(ReadAndStream(text),
            (std::vector<std::vector<std::string>>{
                {"Event=A", "|||e4||", "|||e5||", "|||O-O-O||", "|||O-O||", "0-1"},
                {"Event=B", "Round=2", "|||d8|=Q|+", "|e|x|d8|=N|#", "1/2-1/2"},
            }));
}

TEST(ParseGamesTest, CarriageReturnsAreWhitespace) {
  std::string lineFeeds = ReadFile(FixturePath("casual_game.pgn"));
  std::string crlf;
  for (char c : lineFeeds) crlf.append(c == '\n' ? "\r\n" : std::string(1, c));
  EXPECT_EQ(ReadAndStream(crlf), ReadAndStream(lineFeeds));
  // A tag value that spans lines keeps its carriage return.
  EXPECT_EQ(ReadAndStream("[Event \"a\r\nb\"]\r\n1. e4 *")[0][0], "Event=a\r\nb");
}

// What the rules make of texts that break the notation, or bend it.
TEST(ParseGamesTest, FollowsTheNotationsRulesAtItsEdges) {
  // Tags and moves are searched for through the whole game text, and the termination is the first
  // marker in it: "Open*" yields "*" although the moves end in 1-0. Repeated tag lines are
  // compared without regard to case, so white=anna is dropped while White=Bob stays.
  const struct {
    std::string name;
    std::string text;
    std::vector<std::vector<std::string>> games;
  } cases[] = {
      {"only whitespace", " \n\t\r\f", {}},
      {"only tags", "[Event \"A\"]\n[Site \"B\"]\n", {}},
      {"moves without tags", "1. e4 e5 1-0", {}},
      {"a comment drops its game, the next is read",
       "[Event \"A\"]\n1. e4 {best} e5 1-0\n\n[Event \"B\"]\n1. d4 0-1",
       {{"Event=B", "|||d4||", "0-1"}}},
      {"annotations, suffixes, variations, Black numbers and zeros drop the game",
       "[A \"1\"]\n1. e4 $1 1-0\n[A \"2\"]\n1. e4! 1-0\n[A \"3\"]\n1. e4 (1. d4) 1-0\n"
       "[A \"4\"]\n1. e4 1... e5 1-0\n[A \"5\"]\n1.e4 1-0\n[A \"6\"]\n1. 0-0 1-0\n",
       {}},
      {"an empty first tag value: read from the second tag",
       "[Event \"\"]\n[Site \"X\"]\n1. e4 1-0",
       {{"Site=X", "|||e4||", "1-0"}}},
      {"a marker in a tag value is the termination",
       "[Site \"Open*\"]\n[Result \"1-0\"]\n1. e4 1-0",
       {{"Result=1-0", "Site=Open*", "|||e4||", "*"}}},
      {"a full move in a tag value counts",
       "[Event \"Blitz 1. e4 e5 final\"]\n1. d4 *",
       {{"Event=Blitz 1. e4 e5 final", "|||e4||", "|||e5||", "|||d4||", "*"}}},
      {"one tag line for a tag pair written twice",
       "[White \"Anna\"]\n[white \"anna\"]\n[White \"Bob\"]\n1. e4 *",
       {{"White=Anna", "White=Bob", "|||e4||", "*"}}},
      {"move numbers are not compared",
       "[A \"1\"]\n7. e4 e5 7. Nf3 3. Nc6 *",
       {{"A=1", "|||e4||", "|||e5||", "N|||f3||", "N|||c6||", "*"}}},
      {"vertical tab is no whitespace, form feed is",
       "[A \"1\"]\f1.\fe4\f*\n[A \"2\"]\v1. e4 *\n[A \"3\"]\n1.\ve4 *",
       {{"A=1", "|||e4||", "*"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAndStream(c.text), c.games);
  }
}

TEST(ParseGamesTest, EmptyTextIsAnError) {
  ExpectThrowMessage<ERegexError>([] { ParseGames(""); }, "Input string is empty");
  // Streaming must fail with the same type and message as parsing whole.
  ExpectThrowMessage<ERegexError>([] { StreamedGames("", {.windowSize = 4}); },
                                  "Input string is empty");
}

TEST(ParseGamesTest, ReadsAGameOfAMillionHalfMoves) {
  std::string text = "[Event \"Long\"]\n";
  for (int number = 1; number <= 500'000; ++number) {
    // Knights go out on odd numbers and back on even ones, so the four half-moves of each pair of
    // numbers repeat.
    text.append(std::to_string(number)).append(number % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8\n");
  }
  text.append("1/2-1/2");
  const TGameList games = ParseGames(text);
  // Stops the test here on a wrong count, since games[0] is read below.
  ASSERT_EQ(games.size(), 1u);
  // Streamed, the window grows until it holds the game.
  const TGameList streamed = StreamedGames(text, {.windowSize = std::size_t{64} << 10});
  ASSERT_EQ(streamed.size(), 1u);
  EXPECT_EQ(streamed[0].Moves.Count(), 1'000'000u);
  const TMoveList& moves = games[0].Moves;
  ASSERT_EQ(moves.Count(), 1'000'000u);
  EXPECT_EQ(moves[0][groupSquare], "f3");
  EXPECT_EQ(moves[3][groupSquare], "g8");
  // The last number, 500,000, is even, so the final half-move is Ng8 at index 999,999.
  EXPECT_EQ(moves[999'999][groupPiece], "N");
  EXPECT_EQ(moves[999'999][groupSquare], "g8");
  EXPECT_EQ(games[0].Termination, "1/2-1/2");
  // The index equal to the count is the first one out of range.
  ExpectThrowMessage<EListError>([&] { return moves[1'000'000]; },
                                 "List index (1000000) out of bounds");
}

}  // namespace

}  // namespace quorvel
