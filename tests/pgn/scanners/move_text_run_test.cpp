// The move text run takes the tokens of full moves that it decides and hands
// each other one to the game scanner's loop over tokens. At every place where
// it must hand over, the scan gives what the engine and the plain split give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn/match/engines.h"
#include "pgn/scanners/game_scanner.h"
#include "pgn/scanners/move_splitter.h"
#include "pgn/scanners/tag_section_scan.h"
#include "quorvel/pgn/search_patterns.h"
#include "support/matches.h"

namespace quorvel {

namespace {

std::string LongGame(int fullMoves) {
  std::string text = "[A \"b\"]\n";
  for (int number = 1; number <= fullMoves; ++number) {
    text.append(std::to_string(number)).append(number % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8\n");
  }
  return text + "1-0";
}

// The cases begin with a game but for the last bytes of the text.
std::vector<std::string> HandOverTexts() {
  const std::string moves = "[A \"b\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 ";
  std::vector<std::string> texts;
  // The run's last tokens at and around where too few bytes are left.
  for (std::size_t pad = 0; pad <= 12; ++pad) {
    texts.push_back(moves + "1-0" + std::string(pad, ' '));
    texts.push_back(moves + "*" + std::string(pad, 'x'));
    texts.push_back(moves + "4. d4 d5" + std::string(pad, ' '));
  }
  const std::vector<std::string> rests{
      // Tokens of seven, eight and nine bytes.
      "4. exd8=Q+ Qh4xe1=Q 5. Qh4xe1=Q+ exd8=N# 6. Nbd7# d4 1/2-1/2",
      // Bytes above 127 in the token, after it, and after the marker.
      "4. d4\xa0 d5 *",
      "4. d4 \xe9 *",
      "4. d4 d5 1-0 \xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9",
      // Control bytes that are not whitespace, and whitespace of every kind.
      "4. d4\v d5 *",
      "4. d4 d5\x01 5. c4 *",
      std::string("4. d4\0 d5 *", 11),
      "4.\td4\r\nd5\f\f5.  c4\n\n\nc5\t*",
      // Tokens that end the full moves: a third move, a number after a
      // number, a token of neither kind, a move the table cannot hold.
      "4. d4 d5 c4 5. c4 *",
      "4. 5. d4 d5 *",
      "4. d4 e4e5e6 5. c4 *",
      "4. d4 o-o 5. c4 *",
      "4. e4e5e6e7 d4 *",
  };
  for (const std::string& rest : rests) texts.push_back(moves + rest);
  // More numbers than the table of tokens keeps.
  texts.push_back(LongGame(9000));
  return texts;
}

TEST(MoveTextRunTest, HandsOverToTheLoopWhereItCannotDecide) {
  auto engine = CompilePattern(SearchPatterns[TSearch::searchGame], TMatchEngine::linear);
  auto fullMoveSearch = CreateMatcher(TSearch::searchFullMove);
  auto moveSearch = CreateMatcher(TSearch::searchMove);
  TMoveSplitter splitter(*fullMoveSearch, *moveSearch);
  TGameScanner scanner(CompilePattern(SearchPatterns[TSearch::searchGame], TMatchEngine::linear),
                       splitter);
  auto plainFullMoveSearch = CreateMatcher(TSearch::searchFullMove);
  auto plainMoveSearch = CreateMatcher(TSearch::searchMove);
  TMoveSplitter plain(*plainFullMoveSearch, *plainMoveSearch);
  for (const std::string& text : HandOverTexts()) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 200)));
    // Once with tokens new to the scanner's table, once with them known.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_EQ(AllMatches(scanner, text), AllMatches(*engine, text));
      const auto game = scanner.FindGame(text, 0);
      if (!game || game->text.data() != text.data()) continue;
      ASSERT_TRUE(game->scan);
      // A game of one tag pair: the rest of the match is the full moves.
      const std::size_t tagSectionEnd = text.find(']') + 1;
      const bool moveNumber = ScanTagSectionPlainly(game->text.substr(0, tagSectionEnd)).moveNumber;
      const auto expected = plain.Split(game->text, tagSectionEnd, moveNumber, std::nullopt);
      const std::vector<TGroups> records(expected.begin(), expected.end());
      const auto scanned =
          splitter.Split(game->text, tagSectionEnd, moveNumber, game->scan->moveRecords);
      ASSERT_EQ(std::vector<TGroups>(scanned.begin(), scanned.end()), records);
      // Scans stopped at a horizon decide the game once it lies past the
      // marker's start, the last place that the scan looks at.
      const std::size_t markerStart = game->text.find_last_of(" \t\n\f\r") + 1;
      for (std::size_t horizon = markerStart - 20; horizon <= markerStart + 1; ++horizon) {
        const TGameOutcome outcome = scanner.FindGameBefore(text, 0, 1, horizon);
        ASSERT_EQ(outcome.decided, horizon > markerStart) << horizon;
        if (!outcome.decided) continue;
        ASSERT_TRUE(outcome.match);
        EXPECT_EQ(outcome.match->text, game->text);
        ASSERT_TRUE(outcome.match->scan);
        const auto bounded = splitter.Split(outcome.match->text, tagSectionEnd, moveNumber,
                                            outcome.match->scan->moveRecords);
        EXPECT_EQ(std::vector<TGroups>(bounded.begin(), bounded.end()), records);
      }
    }
  }
}

}  // namespace

}  // namespace quorvel
