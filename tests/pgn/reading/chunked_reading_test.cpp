// Reading in chunks must give what reading on one thread gives, for every
// text and wherever the cuts fall. The texts here are made to sit across
// cuts, and the chunks forced small, so that cuts fall inside games, tag
// values, failed attempts and whitespace.

#include "pgn/reading/chunked_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/reading/sequential_reader.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/parse_games.h"
#include "support/describe_games.h"
#include "support/repeat.h"
#include "support/tag_pair_chains.h"

namespace quorvel {

namespace {

const std::string kGames =
    "[Event \"A\"]\n[Site \"B\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n"
    "[Event \"C\"]\n1. d4 d5 2. c4 1/2-1/2\n\n";

// Reads `text` with chunks of every size in `chunkSizes`, on one thread and
// on four, and expects the games of reading it whole. With `start` cut, the
// one-thread run also begins each chunk's search at its cut, as when the
// threads run so that no chunk has yet published a fact for the next; that
// costs time quadratic in the length of a game that spans many chunks.
void ExpectSameGames(std::string_view text, const std::vector<std::size_t>& chunkSizes,
                     TChunkStart start = TChunkStart::cut) {
  const std::vector<TGameLines> whole = DescribeGames(ParseGames(text, {.threads = 1}));
  TSequentialReader reader;
  for (const std::size_t chunkSize : chunkSizes) {
    SCOPED_TRACE(testing::Message() << "chunks of " << chunkSize);
    ASSERT_EQ(DescribeGames(ReadInChunks(text, chunkSize, 1, reader)), whole);
    if (start == TChunkStart::cut) {
      ASSERT_EQ(DescribeGames(ReadInChunks(text, chunkSize, 1, reader, TChunkStart::cut)), whole);
    }
    ASSERT_EQ(DescribeGames(ParseGames(text, {.threads = 4, .chunkSize = chunkSize})), whole);
  }
}

std::vector<std::size_t> EverySizeUpTo(std::size_t largest) {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= largest; ++size) sizes.push_back(size);
  return sizes;
}

// Short texts, cut at every place by chunks of every size up to their own.
TEST(ChunkedReadingTest, GivesTheGamesOfOneThreadWhereverTheCutsFall) {
  std::string crlf;
  for (const char c : kGames) crlf.append(c == '\n' ? "\r\n" : std::string(1, c));
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"games one after another", kGames + kGames},
      {"lines ending in CR LF", crlf + crlf},
      {"runs of whitespace",
       "[A \"1\"]  \t\n\n\n\f  [B \"2\"]\n\n\n\n1.     e4  \r\n\r\n  e5    \t *      \n\n\n\n"
       "[C \"3\"]\r\n\r\n\r\n1.\r\ne4\r\n*"},
      {"a tag value that holds a whole game without its quotes",
       "[Event \"[Site x]\n1. e4 e5 1-0\n[Round y]\n1. d4 *\"]\n[White \"W\"]\n1. c4 1/2-1/2\n" +
           kGames},
      {"a game whose value holds a game, then a game in a value",
       "[A \"x\"]\n[B \"\n[C \"]\n1. e4 *\n[D \"y\"]\n1. d4 0-1 [E \"1. e4 *\"] 2. Nf3 *"},
      {"games that break the notation around good ones",
       "[A \"1\"]\n1. e4 {c} 1-0\n" + kGames + "[A \"\"]\n[B \"2\"]\n1. e4 1... e5 *\n" + kGames},
      {"a failed attempt that fails late", "[A \"\n1. e4 *\n[B \"\n1. d4\"x\n" + kGames},
      {"tags without moves, then a game", Repeat("[A \"b\"]\n", 20) + kGames},
      {"markers and full moves in tag values",
       "[Site \"Open* 1. e4 e5 \"]\n[Result \"1-0\"]\n1. e4 1-0\n[Event \"*\"]\n1. d4 *"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameGames(c.text, EverySizeUpTo(c.text.size() / 2 + 1));
  }
  for (const TTagPairChain& chain : kTagPairChains) {
    SCOPED_TRACE(chain.name);
    const std::string text = ChainText(chain, 4);
    ExpectSameGames(text, EverySizeUpTo(text.size() / 2 + 1));
  }
}

// The true search ends a game at a position where a chunk's match, begun
// inside that game, goes on: the cut must fall inside the game's first tag
// value with the game's end in the same chunk, which a lead of the right
// length brings about for some chunk sizes.
TEST(ChunkedReadingTest, GivesTheGamesOfOneThreadWhereAChunksMatchSpansATrueGamesEnd) {
  const std::string text = "[A \"x [B \"] 1. e4 *\n[C \"]\n1. d4 1-0\"]\n1. c4 0-1\n";
  for (std::size_t lead = 0; lead < 24; ++lead) {
    SCOPED_TRACE(testing::Message() << "lead of " << lead);
    ExpectSameGames(std::string(lead, ' ') + text, EverySizeUpTo(40));
  }
}

// Texts of megabytes, where a game or a failed attempt spans many chunks.
TEST(ChunkedReadingTest, GivesTheGamesOfOneThreadAcrossManyChunks) {
  std::string longGame = "[Event \"Long\"]\n";
  for (int number = 1; number <= 100'000; ++number) {
    longGame.append(std::to_string(number)).append(number % 2 ? ". Nf3 Nf6\r\n" : ". Ng1 Ng8 ");
  }
  longGame.append("1/2-1/2\n");
  const std::string valueOfMoves =
      Repeat("\n[Event x]\n1. e4 e5 2. Nf3 1-0 * 0-1 [Site y] 1/2-1/2\n", 40'000);
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"a game of 200,000 half-moves", kGames + longGame + kGames},
      {"a tag value of megabytes holding full moves, \"[\" and markers",
       kGames + "[Event \"" + valueOfMoves + "\"]\n1. e4 *\n" + kGames},
      {"a failed attempt that runs long and fails late",
       kGames + "[A \"" + valueOfMoves + "\"x\n" + kGames},
      {"a game attempt of megabytes of moves that no marker ends",
       kGames + "[A \"b\"]\n" + Repeat("1. e4 e5 ", 300'000) + "{no game} 1-0\n" + kGames},
      {"megabytes without \"[\"", kGames + Repeat("1. e4 e5 1-0\n", 300'000) + kGames},
      {"megabytes of tags without moves", kGames + Repeat("[A \"b\"]\n", 300'000) + kGames},
      {"many games", Repeat(kGames, 20'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameGames(c.text, {977, 4096, 65'537, 1 << 20}, TChunkStart::published);
  }
  // Chunks whose attempts scan on through the chains past the chunks after
  // them, and leave them undecided.
  for (const TTagPairChain& chain : kTagPairChains) {
    SCOPED_TRACE(chain.name);
    ExpectSameGames(kGames + ChainText(chain, 20'000) + kGames, {977, 4096, 65'537},
                    TChunkStart::published);
  }
}

TEST(ChunkedReadingTest, AnEmptyTextIsStillAnError) {
  EXPECT_THROW(ParseGames("", {.threads = 4, .chunkSize = 1}), ERegexError);
}

}  // namespace

}  // namespace quorvel
