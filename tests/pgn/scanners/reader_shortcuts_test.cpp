// The reader and its parts take shortcuts for speed: tag lines sorted once
// per game, the full moves after the tag section taken as the game search
// found them, full moves looked for in the tag section only where it may
// hold one, the move search done once per distinct move text, the linear
// engine's search begun at the first byte that can start a match. Each must
// give exactly what the plain algorithm gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pgn/game/game_builder.h"
#include "pgn/game/move_record.h"
#include "pgn/match/engines.h"
#include "quorvel/pgn/parse_games.h"
#include "quorvel/pgn/search_patterns.h"
#include "quorvel/pgn/tag_list.h"
#include "support/describe_games.h"
#include "support/files.h"
#include "support/matches.h"
#include "support/tag_pair_chains.h"

namespace quorvel {

namespace {

using TDescription = std::vector<TGameLines>;

TDescription DescribeParsed(std::string_view text) { return DescribeGames(ParseGames(text)); }

// The reader's algorithm done plainly: every tag line added on its own, the
// move search run over each whole full move, every group set one by one.
TDescription DescribePlainly(std::string_view text) {
  std::vector<std::unique_ptr<TMatcher>> matchers;
  for (std::size_t search = 0; search < kSearchCount; ++search) {
    matchers.push_back(
        CompilePattern(SearchPatterns[static_cast<TSearch>(search)],
                       search == 0 ? TMatchEngine::linear : TMatchEngine::backtracking));
  }
  TMatcher& gameSearch = *matchers[0];
  TMatcher& tagSearch = *matchers[1];
  TMatcher& fullMoveSearch = *matchers[2];
  TMatcher& terminationSearch = *matchers[3];
  TMatcher& moveSearch = *matchers[4];
  TDescription games;
  for (bool game = gameSearch.Search(text); game; game = gameSearch.SearchAgain()) {
    const std::string_view gameText = gameSearch.MatchText(0);
    TTagList tags;
    for (bool tag = tagSearch.Search(gameText); tag; tag = tagSearch.SearchAgain()) {
      tags.Add(std::string(tagSearch.MatchText(1)) + "=" + std::string(tagSearch.MatchText(2)));
    }
    std::vector<std::string> lines = DescribeTags(tags);
    for (bool full = fullMoveSearch.Search(gameText); full; full = fullMoveSearch.SearchAgain()) {
      const std::string_view fullMove = fullMoveSearch.MatchText(0);
      for (bool move = moveSearch.Search(fullMove); move; move = moveSearch.SearchAgain()) {
        TGroups record;
        for (int group = 1; group <= moveSearch.GroupCount(); ++group) {
          TMoveRecord::Set(record, static_cast<TGroupIndex>(group), moveSearch.MatchText(group));
        }
        lines.push_back(DescribeMove(record));
      }
    }
    lines.push_back(terminationSearch.Search(gameText) ? std::string(terminationSearch.MatchText(0))
                                                       : "");
    games.push_back(lines);
  }
  return games;
}

// Every move of a piece to every square, plain and capturing, with and
// without check: more distinct move texts than the reader's table of them
// starts with room for.
std::string GameOfManyMoveTexts() {
  std::string text = "[Event \"Many\"]\n";
  int number = 1;
  for (char piece : std::string_view("NBRQK")) {
    for (char file = 'a'; file <= 'h'; ++file) {
      for (char rank = '1'; rank <= '8'; ++rank) {
        for (std::string_view check : {"", "+"}) {
          text.append(std::to_string(number++)).append(". ");
          text.append({piece, file, rank}).append(check).append(" ");
          text.append({piece, 'x', file, rank}).append(check).append("\n");
        }
      }
    }
  }
  return text + "*";
}

TEST(ReaderShortcutsTest, ParseGamesGivesWhatThePlainAlgorithmGives) {
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"whitespace of every kind around moves",
       "[A \"1\"]\n1.\t\fe4\r\n e5\f\f2.  Nf3\t\t\tNc6\r\n*"},
      {"long move texts and long runs of whitespace",
       "[A \"1\"]\n1.          Qh4xe1=Q+        Ra1xa8=N# 2. Qh4xe1+\n\n\n\n\n\n\n\n\n\n"
       "Qh4xe1=Q 3.\t\t\t\t\t\t\t\t\td8=Q 1-0"},
      {"moves that begin with a digit or hold a square as disambiguation",
       "[A \"1\"]\n1. 1a3 Qh4e1 2. R1xa3+ Nbd7# 3. exd8=Q+ fxg1=N# 4. O-O-O+ O-O 1-0"},
      {"the same move texts in many full moves, with different check signs",
       "[A \"1\"]\n1. e4 e4 2. e4+ e4 3. e4 e4# 4. Nf3 Nf3 5. Nf3+ e4 *"},
      {"long move numbers and numbers that repeat",
       "[A \"1\"]\n123456789. e4 e5 123456789. d4 0-1"},
      {"full moves and markers in tag values",
       "[Event \"Blitz 1. e4 e5 2. Nf3 final *\"]\n[Site \"12. O-O-O \"]\n1. d4 1-0"},
      {"runs of full moves in tag values broken by other text, and dots before spaces",
       "[Event \"1. e4 e5 2. Nf3 x 3. d4 4.  c4\t\"]\n[Date \"2024. 01. 5. \"]\n"
       "[Site \"7. Ke2 Ke7 8. Ke1 \"]\n1. d4 d5 2. c4 3. Nc3 1/2-1/2"},
      {"tag pairs repeated, in other letter case, and out of order",
       "[White \"Anna\"]\n[white \"anna\"]\n[Black \"Ben\"]\n[WHITE \"ANNA\"]\n"
       "[White \"Bob\"]\n[Black \"Ben\"]\n[ECO \"C20\"]\n[Event \"Club\"]\n1. e4 *"},
      {"text before, between and after games, and games that break the notation",
       "junk [x] [ [Event \"A\"]\n1. e4 {c} 1-0\n[Event \"B\"] 1. e4 1-0 tail [Event \"C\"]\n"
       "1. d4 d5 *\n\n[Event \"\"]\n[Site \"S\"]\n1. c4 1/2-1/2 trailing"},
      {"a game of more distinct move texts than a table starts with", GameOfManyMoveTexts()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TDescription plain = DescribePlainly(c.text);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(DescribeParsed(c.text), plain);
  }
}

// The attempts at a chain's tag pairs are decided by what an attempt at an
// earlier one found, and none is handed to the engine.
TEST(ReaderShortcutsTest, ParseGamesGivesWhatThePlainAlgorithmGivesOnChainsOfTagPairs) {
  for (const TTagPairChain& chain : kTagPairChains) {
    SCOPED_TRACE(chain.name);
    for (const std::string& text :
         {ChainText(chain, 1), ChainText(chain, 40), ChainText(chain, 40) + "1. e4 *",
          std::string(chain.unit.substr(1)) + ChainText(chain, 3), "[A \"" + ChainText(chain, 3)}) {
      SCOPED_TRACE(testing::PrintToString(text));
      EXPECT_EQ(DescribeParsed(text), DescribePlainly(text));
    }
  }
}

TEST(ReaderShortcutsTest, ParseGamesGivesWhatThePlainAlgorithmGivesOnTheSharedCorpus) {
  if (!std::filesystem::is_directory(QUORVEL_SHARED_CORPUS)) GTEST_SKIP() << "no shared corpus";
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_SHARED_CORPUS)) {
    if (entry.path().extension() != ".pgn") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string contents = ReadFile(entry.path());
    if (contents.empty()) continue;
    EXPECT_EQ(DescribeParsed(contents), DescribePlainly(contents));
  }
}

TEST(ReaderShortcutsTest, GameBuilderOrdersTagPairsAsAddingThemOneByOne) {
  std::vector<TTagPair> descending;
  std::vector<std::string> names;
  for (int i = 999; i >= 0; --i) names.push_back("Tag" + std::to_string(i));
  for (const std::string& name : names) descending.push_back({name, "v"});
  // More lines than are ordered by insertion, a third of them repeats.
  std::vector<std::string> repeatedNames;
  for (int i = 0; i < 60; ++i) {
    repeatedNames.push_back((i % 2 ? "tag" : "TAG") + std::to_string(i * 7 % 40));
  }
  std::vector<TTagPair> repeated;
  for (const std::string& name : repeatedNames)
    repeated.push_back({name, std::string_view(name).substr(0, 1)});
  const struct {
    std::string name;
    std::vector<TTagPair> pairs;
  } cases[] = {
      {"nothing", {}},
      {"equal lines: the first stays",
       {{"White", "Anna"}, {"white", "anna"}, {"White", "Bob"}, {"WHITE", "ANNA"}}},
      {"equal lines apart: the first stays, the others merge in order",
       {{"Event", "Club"},
        {"White", "Anna"},
        {"EVENT", "CLUB"},
        {"Black", "Ben"},
        {"Round", "1"},
        {"white", "anna"},
        {"Zz", "z"}}},
      {"a prefix sorts first, Latin-1 capitals fold",
       {{"Round", "12"}, {"Round", "1"}, {"\xC9", "2"}, {"\xE9", "2"}, {"\xD7", "1"}}},
      {"lines alike in their first eight folded bytes",
       {{"WhiteElo", "2"},
        {"WhiteElo", "1"},
        {"whiteelo", "1"},
        {"WhiteEl", "o"},
        {"WhiteElo2", "1"},
        {"WHITEEL", "O=1"}}},
      {"a thousand names in falling order", descending},
      {"sixty lines with repeats", repeated},
      {"as many lines with repeats as are ordered by insertion",
       std::vector<TTagPair>(repeated.begin(), repeated.begin() + 32)},
  };
  TGameBuilder builder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTagList oneByOne;
    for (const TTagPair& pair : c.pairs) {
      oneByOne.Add(std::string(pair.name) + "=" + std::string(pair.value));
    }
    TChessGame game;
    builder.Build(c.pairs, {}, "*", game);
    EXPECT_EQ(DescribeTags(game.TagPairs), DescribeTags(oneByOne));
    EXPECT_EQ(game.TagPairs.Find("white"), oneByOne.Find("white"));
  }
}

// The linear engine starts where a match can begin: its first candidate
// position may start none, and there may be no candidate at all.
TEST(ReaderShortcutsTest, LinearSearchFindsTheLeftmostMatchPastFalseStarts) {
  const struct {
    TSearch search;
    std::string subject;
    std::vector<std::string> matches;
  } cases[] = {
      {TSearch::searchGame, "no bracket at all 1. e4 1-0", {}},
      {TSearch::searchGame,
       "[[x] [A \"1\"] [B \"2\"]\n1. e4 * [C \"3\"] 1. d4 1-0",
       {"[A \"1\"] [B \"2\"]\n1. e4 *", "[C \"3\"] 1. d4 1-0"}},
      {TSearch::searchFullMove, "Event 2024.1 12.e4 7. e4 e5 8. d4 ", {"7. e4 e5 ", "8. d4 "}},
      {TSearch::searchFullMove, "no digits here", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    for (const TMatchEngine engine : kEngines) {
      SCOPED_TRACE(EngineName(engine));
      EXPECT_EQ(MatchTexts(*CompilePattern(SearchPatterns[c.search], engine), c.subject),
                c.matches);
    }
  }
}

}  // namespace

}  // namespace quorvel
