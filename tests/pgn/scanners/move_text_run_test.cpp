// The move text run takes the tokens of full moves that it decides and hands
// each other one to the game scanner's loop over tokens. At every place where
// it must hand over, the scan gives what the engine and the plain split give.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pgn/match/engines.h"
#include "pgn/scanners/game_scanner.h"
#include "pgn/scanners/move_record_cache.h"
#include "pgn/scanners/move_splitter.h"
#include "pgn/scanners/space_bits.h"
#include "pgn/scanners/tag_section_scan.h"
#include "quorvel/pgn/search_patterns.h"
#include "support/matches.h"

namespace quorvel {

namespace {

// A game of `fullMoves` full moves, numbered from 1 on or all with the same
// number, which the table of tokens then knows after the first.
std::string LongGame(int fullMoves, bool sameNumber = false) {
  std::string text = "[A \"b\"]\n";
  for (int number = 1; number <= fullMoves; ++number) {
    text.append(std::to_string(sameNumber ? 1 : number))
        .append(number % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8\n");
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
      // Markers where the run stops, after a first move and with bytes
      // after them, and a token that begins as one and is none.
      "4. d4 0-1",
      "4. d4 d5 0-1x",
      "4. d4 d5 1-2 *",
  };
  for (const std::string& rest : rests) texts.push_back(moves + rest);
  // More numbers than the table of tokens keeps.
  texts.push_back(LongGame(9000));
  // The run reads blocks of 64 bytes from the first move number on: each of
  // these stands at every place of a block, after full moves moved on by
  // empty tokens (a second space after the first number).
  const std::vector<std::string> probes{
      "4. d4\xa0 d5 ",
      "4. d4 d5\v 5. c4 ",
      std::string("4. d4\0 d5 ", 11),
      "4. \x01"
      "d4 d5 ",
      "4.  \t\r\n\fd4\n\n\nd5   ",
      "4. exd8=Q+ Qh4xe1=Q 5. Qh4xe1=Q+ exd8=N# ",
      "4. d4 " + std::string(70, ' ') + "d5 ",
      "4. " + std::string(63, 'a') + " d5 ",
      "4. " + std::string(64, 'b') + " d5 ",
      "4. d4 " + std::string(65, 'O') + " ",
      "4. d4 d5 c4 ",
      "4. 5. d4 d5 ",
      "4. d4 o-o ",
      "4. d4 d5 1-0 ",
      "4. d4 5. d5 6. Nf3 ",
  };
  // Blocks after the probe's, and the last ones left to the loop.
  std::string tail;
  for (int number = 7; number < 30; ++number) {
    tail.append(std::to_string(number)).append(number % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8\n");
  }
  tail += "*";
  for (const std::string& probe : probes) {
    for (std::size_t pad = 0; pad <= 70; ++pad) {
      texts.push_back("[A \"b\"]\n1. " + std::string(pad, ' ') + "e4 e5 2. Nf3 Nc6 3. Bb5 a6 " +
                      probe + tail);
    }
  }
  return texts;
}

// A copy of the table of tokens, as each reading thread takes one, knows
// what the table knew and learns on its own, also once the table is gone.
TEST(MoveTextRunTest, ACopyOfTheTableOfTokensLooksUpInItsOwn) {
  auto table = std::make_unique<TMoveRecordCache>();
  const std::uint64_t e4 = 0x3465;  // "e4"
  const std::uint64_t d4 = 0x3464;  // "d4"
  table->Add(e4, TTokenKind::move, {});
  TMoveRecordCache copy(*table);
  table.reset();
  ASSERT_TRUE(copy.Find(e4));
  EXPECT_EQ(copy.Find(e4)->kind, TTokenKind::move);
  EXPECT_FALSE(copy.Find(d4));
  copy.Add(d4, TTokenKind::moveNumber, {});
  ASSERT_TRUE(copy.Find(d4));
  EXPECT_EQ(copy.Find(d4)->kind, TTokenKind::moveNumber);
  EXPECT_EQ(&TMoveRecordCache::TView(copy).Home(d4), copy.Known(d4));
}

// The wide way tells the same bytes as the plain way: every byte value at
// every place of 64 bytes of move text, and runs of every \s byte.
TEST(MoveTextRunTest, SpaceBitsAreThoseOfTheBytes) {
  const std::string text = "12. Nf3 Nc6 13. exd8=Q+ O-O-O# 14. Qh4xe1 1/2-1/2\n15. a4 b5 *   ";
  ASSERT_EQ(text.size(), 64u);
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string bytes = text;
      bytes[at] = static_cast<char>(value);
      SCOPED_TRACE(testing::Message() << value << " " << at);
      ASSERT_EQ(SpaceBits(bytes.data()), SpaceBitsBytewise(bytes.data()));
    }
  }
  for (const char space : std::string(" \t\n\f\r")) {
    const std::string bytes = "1." + std::string(60, space) + "e4";
    EXPECT_EQ(SpaceBits(bytes.data()), SpaceBitsBytewise(bytes.data()));
  }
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

// A game with more records than the scan keeps (65536) before a number has
// none kept, with the run as without it, wherever in a block that number
// stands: its full moves are moved on by empty tokens after the first
// number.
TEST(MoveTextRunTest, KeepsNoRecordsOfAGameOfTooManyMoves) {
  auto fullMoveSearch = CreateMatcher(TSearch::searchFullMove);
  auto moveSearch = CreateMatcher(TSearch::searchMove);
  TMoveSplitter splitter(*fullMoveSearch, *moveSearch);
  TGameScanner scanner(CompilePattern(SearchPatterns[TSearch::searchGame], TMatchEngine::linear),
                       splitter);
  for (const bool sameNumber : {false, true}) {
    for (const int fullMoves : {32769, 32770, 33000}) {
      for (std::size_t pad = 0; pad < 16; ++pad) {
        SCOPED_TRACE(testing::Message() << sameNumber << " " << fullMoves << " " << pad);
        // Lines after the game, so that the run reads its last moves too.
        std::string text = LongGame(fullMoves, sameNumber) + std::string(200, '\n');
        text.insert(text.find("1. ") + 3, pad, ' ');
        const auto game = scanner.FindGame(text, 0);
        ASSERT_TRUE(game && game->scan);
        EXPECT_EQ(game->scan->moveRecords.has_value(), 2 * (fullMoves - 1) <= 65536);
      }
    }
  }
}

}  // namespace

}  // namespace quorvel
