// The tag-pair, termination and game searches are made by scanners written
// for their patterns, and the game scanner keeps the move records of the
// games it finds. Each must give exactly what the engines give.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "pgn/match/engines.h"
#include "pgn/reading/sequential_reader.h"
#include "pgn/scanners/byte_scan.h"
#include "pgn/scanners/game_scanner.h"
#include "pgn/scanners/game_termination.h"
#include "pgn/scanners/marker_sign_scan.h"
#include "pgn/scanners/move_splitter.h"
#include "pgn/scanners/tag_pair_blocks.h"
#include "pgn/scanners/tag_pair_scanner.h"
#include "pgn/scanners/tag_section_scan.h"
#include "pgn/scanners/termination_scanner.h"
#include "pgn/scanners/word_scan.h"
#include "quorvel/pgn/parse_games.h"
#include "quorvel/pgn/search_patterns.h"
#include "support/describe_games.h"
#include "support/matches.h"
#include "support/repeat.h"

namespace quorvel {

namespace {

using TMatches = std::vector<std::vector<std::string>>;

std::unique_ptr<TMatcher> Engine(TSearch search, TMatchEngine engine) {
  return CompilePattern(SearchPatterns[search], engine);
}

// A game scanner on `engine`, with the matchers that its scan of the moves needs.
struct TGameScannerRig {
  explicit TGameScannerRig(TMatchEngine engine = TMatchEngine::linear)
      : scanner(Engine(TSearch::searchGame, engine), moves) {}

  std::unique_ptr<TMatcher> fullMoveSearch = CreateMatcher(TSearch::searchFullMove);
  std::unique_ptr<TMatcher> moveSearch = CreateMatcher(TSearch::searchMove);
  TMoveSplitter moves{*fullMoveSearch, *moveSearch};
  TGameScanner scanner;
};

// Texts of a few games, made from fragments that meet every path of the
// patterns, then broken in a few places with bytes and fragments that are none
// of these, parts of them, or only nearly whitespace.
std::string MadeUpText(std::mt19937& random) {
  static const std::vector<std::string> kTagPairs{
      "[Event \"E\"]", "[Site \"a [b] \"]", "[White \"1. e4 *\"]", "[_9\t\"x\"]",
      // Pieces of chains of tag pairs with games in their values.
      "[A \"[B \"]", "[C \"] 1. e4 *\"]", "[D \"] [E \"]"};
  static const std::vector<std::string> kSpaces{" ", "  ", "\n", "\r\n", "\t", "\f"};
  static const std::vector<std::string> kNumbers{"1.", "12.", "3..."};
  static const std::vector<std::string> kMoves{"e4",        "Nf3",   "exd5", "O-O",   "O-O-O+",
                                               "e8=Q#",     "Qh4e1", "1a3",  "R1xa3", "Pe2e4",
                                               "Qh4xe1=Q+", "o-o",   "0-0",  "b",     "e4e5e6e7"};
  static const std::vector<std::string> kMarkers{"1-0", "0-1", "1/2-1/2", "*", "1/2", "1-0x"};
  static const std::vector<std::string> kNoise{
      "[",    "]",        "\"",     "[A \"",     " ", "\v",  "1-",
      "x",    "=",        "+",      "9",         "0", "{c}", std::string(1, '\0'),
      "\xe9", "\xa1\xff", "1. e4 ", "[B \"c\"] "};
  const auto pick = [&random](const std::vector<std::string>& fragments) -> const std::string& {
    return fragments[std::uniform_int_distribution<std::size_t>(0, fragments.size() - 1)(random)];
  };
  const auto upTo = [&random](int most) { return std::uniform_int_distribution(1, most)(random); };
  std::string text;
  for (int game = upTo(3); game > 0; --game) {
    for (int pair = upTo(3); pair > 0; --pair) text += pick(kTagPairs) + pick(kSpaces);
    for (int fullMove = upTo(4); fullMove > 0; --fullMove) {
      text += pick(kNumbers) + pick(kSpaces);
      for (int move = upTo(2); move > 0; --move) text += pick(kMoves) + pick(kSpaces);
    }
    text += pick(kMarkers) + pick(kSpaces);
  }
  for (int change = upTo(4) - 1; change > 0; --change) {
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
    if (upTo(2) == 1) {
      text.insert(at, pick(kNoise));
    } else if (at < text.size()) {
      text.erase(at, 1);
    }
  }
  return text;
}

// The wide scans for the bytes that may begin a marker, and for one byte,
// against the byte-wise ones: each sign, and bytes one off from it, at every
// place of a text longer than two blocks of sixteen, from every start.
TEST(ScannersTest, FindTheMarkerSignsThatTheBytewiseScanFinds) {
  for (const char sign : std::string_view("*-/)+,.0\xaa")) {
    for (std::size_t at = 0; at < 40; ++at) {
      std::string text(40, 'e');
      text[at] = sign;
      if (at + 20 < text.size()) text[at + 20] = '-';
      for (std::size_t from = 0; from <= text.size(); ++from) {
        SCOPED_TRACE(testing::PrintToString(text) + " from " + std::to_string(from));
#if defined(__SSE2__)
        if (from + 16 <= text.size()) {
          unsigned expected = 0;
          for (std::size_t i = 0; i < 16; ++i) {
            if (IsMarkerSign(text[from + i])) expected |= 1u << i;
          }
          ASSERT_EQ(MarkerSigns(text, from), expected);
        }
#endif
        ASSERT_EQ(FindByte(text, from, sign), FindByteBytewise(text, from, sign));
      }
    }
  }
}

// The wide scan for a run of \w bytes against the byte-wise one: every byte
// at every place of a run longer than two blocks of sixteen, from every start.
TEST(ScannersTest, FindTheWordEndsThatTheBytewiseScanFinds) {
  const std::string words = "azAZ09_Tag_Name_BlackElo_WhiteRatingDiff";
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at < words.size(); ++at) {
      std::string text = words;
      text[at] = static_cast<char>(byte);
      for (std::size_t from = 0; from <= text.size(); ++from) {
        ASSERT_EQ(WordEnd(text, from), WordEndBytewise(text, from))
            << testing::PrintToString(text) << " from " << from;
      }
    }
  }
}

// The one pass over a tag section against the plain scans: a dot at every
// place of texts longer than two blocks of sixteen, after a digit or not,
// before each whitespace byte, a byte that is none, or the text's end, and a
// marker, a part of one or none at another place, across the blocks' bounds
// too.
TEST(ScannersTest, ScanTheTagSectionAsThePlainScansDo) {
  const std::string_view markers[] = {"", "1-0", "0-1", "1/2-1/2", "*", "1-", "1/2-", "-0", "0"};
  for (const char before : std::string_view("7e")) {
    for (const char next : std::string_view(" \t\n\f\r\v.e\xa0")) {
      for (const std::string_view marker : markers) {
        for (std::size_t at = 0; at < 40; ++at) {
          for (std::size_t size = at + 1; size <= 40; ++size) {
            std::string text(size, 'e');
            if (at > 0) text[at - 1] = before;
            text[at] = '.';
            if (at + 1 < size) text[at + 1] = next;
            const std::size_t place = (at * 7 + 3) % size;
            text.replace(place, std::min(marker.size(), size - place), marker);
            text.resize(size);
            SCOPED_TRACE(testing::PrintToString(text));
            const TTagSectionScan scan = ScanTagSection(text);
            const TTagSectionScan expected = ScanTagSectionPlainly(text);
            ASSERT_EQ(scan.marker, expected.marker);
            ASSERT_EQ(scan.moveNumber, expected.moveNumber);
          }
        }
      }
    }
  }
}

// The tag pair from two blocks against the plain way, and the scan of its
// value against the plain scan of the value alone: names of every length to
// past a block, with each kind of whitespace after them or none, values of
// every length to past two blocks, with markers, parts of them and move
// numbers at either end or within, ended right or not, and scans that have
// found the marker or the move number before.
TEST(ScannersTest, TakeTheTagPairsFromBlocksAsThePlainWayDoes) {
#if defined(__SSE2__)
  const std::string_view separators[] = {" \"", "\t\"", "\n\"", "  \"", " x", "\""};
  const std::string_view pieces[] = {"",   "1-0", "0-1", "1/2-1/2", "*",
                                     "1-", "-0",  "4. ", "4.",      ".\t"};
  const std::string_view ends[] = {"\"]", "\" ]", "\"", "]"};
  const TTagSectionScan before[] = {{}, {"*", false}, {"", true}};
  std::size_t decided = 0;
  for (const std::size_t nameSize : {0, 1, 5, 14, 15, 16, 17}) {
    std::string name;
    for (std::size_t i = 0; i < nameSize; ++i) name += "Az_9"[i % 4];
    for (const std::string_view separator : separators) {
      for (std::size_t valueSize = 0; valueSize <= 50; ++valueSize) {
        for (const std::string_view piece : pieces) {
          // At either end, in the middle, and across the bounds of blocks.
          for (const std::size_t place : {std::size_t{0}, valueSize / 2, valueSize, std::size_t{14},
                                          std::size_t{15}, std::size_t{31}, std::size_t{32}}) {
            std::string value(valueSize, 'v');
            value.replace(std::min(place, valueSize), piece.size(), piece);
            value.resize(valueSize);
            for (const std::string_view end : ends) {
              // Room for the blocks after the pair, or as little as the
              // slack leaves.
              std::string text = "[" + name + std::string(separator) + value + std::string(end);
              text.resize(std::max(text.size() + (valueSize % 3 == 0 ? 0 : kTagPairBlocksSlack),
                                   kTagPairBlocksSlack),
                          'x');
              SCOPED_TRACE(testing::PrintToString(text));
              const auto expected = TagPairAt(text, 0);
              for (const TTagSectionScan& start : before) {
                TTagPair pair;
                TTagSectionScan scan = start;
                const TTagPairBlocks outcome = TagPairFromBlocks(text, 0, pair, scan);
                if (outcome == TTagPairBlocks::undecided) {
                  EXPECT_TRUE(nameSize >= 16 || separator != " \"");
                  continue;
                }
                ++decided;
                ASSERT_EQ(outcome == TTagPairBlocks::pair, expected.has_value());
                if (!expected) continue;
                EXPECT_EQ(pair.name.data(), expected->name.data());
                EXPECT_EQ(pair.name.size(), expected->name.size());
                EXPECT_EQ(pair.value.data(), expected->value.data());
                EXPECT_EQ(pair.value.size(), expected->value.size());
                const TTagSectionScan plain = ScanTagSectionPlainly(expected->value);
                EXPECT_EQ(scan.marker, start.marker.empty() ? plain.marker : start.marker);
                EXPECT_EQ(scan.moveNumber, start.moveNumber || plain.moveNumber);
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(decided, 10'000u);
#endif
}

// A tag section's scan made from its values, as the game scanner makes it,
// against the plain scan of the whole section: values of every length, near
// the text's end or not, with a marker or a move number in one of them.
TEST(ScannersTest, ScanTheTagSectionByItsValues) {
  const std::string_view pieces[] = {"", "1-0", "1/2-1/2", "*", "1-", "4. ", "4.", "a/b.c-d"};
  for (const std::string_view piece : pieces) {
    for (std::size_t size = 1; size <= 40; ++size) {
      for (const std::size_t tail : {0, 1, 16, 40}) {
        std::string value = std::string(size, 'v');
        value.replace((size * 5) % (size + 1), piece.size(), piece);
        const std::string text = "[A \"x\"]\n[B \"" + value + "\"] [C \"" + std::string(piece) +
                                 "z\"]" + std::string(tail, ' ');
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string_view tagSection = std::string_view(text).substr(0, text.size() - tail);
        TTagSectionScan scan;
        for (std::size_t at = 0; (at = tagSection.find('[', at)) != std::string_view::npos; ++at) {
          const auto pair = TagPairAt(text, at);
          ASSERT_TRUE(pair);
          AddTagValue(scan, text, pair->value);
          at = pair->EndIn(text) - 1;
        }
        const TTagSectionScan plain = ScanTagSectionPlainly(tagSection);
        EXPECT_EQ(scan.marker, plain.marker);
        EXPECT_EQ(scan.marker.data(), plain.marker.data());
        EXPECT_EQ(scan.moveNumber, plain.moveNumber);
      }
    }
  }
}

// Every scanner against both engines, and the game scanner on both as its
// own engine as well.
TEST(ScannersTest, FindWhatTheEnginesFind) {
  auto tagPairScanner = CreateTagPairScanner();
  auto terminationScanner = CreateTerminationScanner();
  for (const TMatchEngine engine : kEngines) {
    SCOPED_TRACE(EngineName(engine));
    auto tagPairEngine = Engine(TSearch::searchTagPair, engine);
    auto terminationEngine = Engine(TSearch::searchTermination, engine);
    auto gameEngine = Engine(TSearch::searchGame, engine);
    TGameScannerRig game(engine);
    std::mt19937 random(20261221);
    std::size_t texts = 0;
    std::size_t games = 0;
    while (texts < 20'000) {
      // Every other text with room after it for the wide scans.
      const std::string text = MadeUpText(random) + std::string(texts % 2 * 40, 'x');
      SCOPED_TRACE(testing::PrintToString(text));
      ++texts;
      ASSERT_EQ(AllMatches(*tagPairScanner, text), AllMatches(*tagPairEngine, text));
      ASSERT_EQ(AllMatches(*terminationScanner, text), AllMatches(*terminationEngine, text));
      const TMatches gameMatches = AllMatches(*gameEngine, text);
      ASSERT_EQ(AllMatches(game.scanner, text), gameMatches);
      games += gameMatches.size();
    }
    // Games enough, and failed attempts among them.
    EXPECT_GT(games, texts / 10);
  }
}

TEST(ScannersTest, KeepTheTagPairsAndRecordsThatTheReaderWouldFind) {
  TGameScannerRig game;
  auto fullMoveSearch = CreateMatcher(TSearch::searchFullMove);
  auto moveSearch = CreateMatcher(TSearch::searchMove);
  TMoveSplitter plain(*fullMoveSearch, *moveSearch);
  auto tagPairSearch = CreateMatcher(TSearch::searchTagPair);
  auto terminationSearch = Engine(TSearch::searchTermination, TMatchEngine::backtracking);
  std::mt19937 random(7);
  for (std::size_t texts = 0; texts < 20'000; ++texts) {
    const std::string text = MadeUpText(random) + std::string(texts % 2 * 40, 'x');
    SCOPED_TRACE(testing::PrintToString(text));
    for (auto match = game.scanner.FindGame(text, 0); match; match = game.scanner.FindNextGame()) {
      const std::string_view gameText = match->text;
      std::size_t tagSectionEnd = 0;
      std::vector<std::string_view> pairs;
      for (bool tag = tagPairSearch->Search(gameText); tag; tag = tagPairSearch->SearchAgain()) {
        const std::string_view pair = tagPairSearch->MatchText(0);
        pairs.insert(pairs.end(), {tagPairSearch->MatchText(1), tagPairSearch->MatchText(2)});
        tagSectionEnd = static_cast<std::size_t>(pair.data() + pair.size() - gameText.data());
      }
      if (match->scan && match->scan->tagPairs) {
        std::vector<std::string_view> kept;
        for (const TTagPair& pair : *match->scan->tagPairs) {
          kept.insert(kept.end(), {pair.name, pair.value});
        }
        // The same views: the same bytes at the same places.
        ASSERT_EQ(kept.size(), pairs.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
          EXPECT_EQ(kept[i].data(), pairs[i].data());
          EXPECT_EQ(kept[i].size(), pairs[i].size());
        }
      }
      const std::string_view tagSection = gameText.substr(0, tagSectionEnd);
      const TTagSectionScan plainScan = ScanTagSectionPlainly(tagSection);
      const TTagSectionScan scan = ScanTagSection(tagSection);
      ASSERT_EQ(scan.marker, plainScan.marker);
      ASSERT_EQ(scan.moveNumber, plainScan.moveNumber);
      if (match->scan && match->scan->tagSection) {
        ASSERT_EQ(match->scan->tagSection->marker, plainScan.marker);
        ASSERT_EQ(match->scan->tagSection->marker.data(), plainScan.marker.data());
        ASSERT_EQ(match->scan->tagSection->moveNumber, plainScan.moveNumber);
      }
      ASSERT_TRUE(terminationSearch->Search(gameText));
      ASSERT_EQ(GameTermination(gameText, scan.marker), terminationSearch->MatchText(0));
      const auto plainRecords =
          plain.Split(gameText, tagSectionEnd, plainScan.moveNumber, std::nullopt);
      const std::vector<TGroups> expected(plainRecords.begin(), plainRecords.end());
      const auto records = game.moves.Split(gameText, tagSectionEnd, scan.moveNumber,
                                            match->scan ? match->scan->moveRecords : std::nullopt);
      ASSERT_EQ(std::vector<TGroups>(records.begin(), records.end()), expected);
    }
  }
}

// A game's termination is the first marker of its tag section, else the one
// that ends it: markers in tag values at either end, in the middle, several,
// broken ones, ones that the bytes around a value or a name would make, and
// games that end with each marker after moves that hold digits and dashes.
TEST(ScannersTest, TakeTheTerminationFromTheTagSectionOrTheGamesEnd) {
  const std::string moves = "\n1. O-O-O e1=Q+ 2. R1xa1 O-O# ";
  const std::string cases[] = {
      "[Event \"E\"] [Site \"S\"]",
      "[Result \"1-0\"]",
      "[Event \"*E\"] [Result \"0-1\"]",
      "[Event \"E 1/2-1/2\"] [Result \"1-0\"]",
      "[Event \"E\"] [Site \"S 0-1\"] [Result \"1/2-1/2\"] [Round \"*\"]",
      "[Event \"E\"] [Site \"S\"] [Round \"1/2-1/\"] [Result \"1-\"] [Date \"-0 1/\"]",
      "[Event \"10-10\"] [Site \"1/1-0\"]",
      "[Event \"1/2-1/2*\"]",
      "[T1 \"-0\"] [T0 \"-1 2/\"] [T_1\t\"/2-1/2\"]",
      "[Site \"1\"] [Date \"0\"] [Round \"-1 /2\"]",
      "[Event \"a [B \"] [C \"] *\"]",
      "[Event \"line\r\n1-\r\n0\"]\r\n[Site \"x1-0\"]",
  };
  auto gameSearch = Engine(TSearch::searchGame, TMatchEngine::linear);
  auto tagPairSearch = CreateMatcher(TSearch::searchTagPair);
  auto terminationSearch = Engine(TSearch::searchTermination, TMatchEngine::backtracking);
  for (const std::string& tags : cases) {
    for (const std::string_view marker : {"1-0", "0-1", "1/2-1/2", "*"}) {
      const std::string text = tags + moves + std::string(marker);
      SCOPED_TRACE(testing::PrintToString(text));
      ASSERT_TRUE(gameSearch->Search(text));
      const std::string_view gameText = gameSearch->MatchText(0);
      ASSERT_EQ(gameText, text);
      std::size_t tagSectionEnd = 0;
      for (bool tag = tagPairSearch->Search(gameText); tag; tag = tagPairSearch->SearchAgain()) {
        const std::string_view pair = tagPairSearch->MatchText(0);
        tagSectionEnd = static_cast<std::size_t>(pair.data() + pair.size() - gameText.data());
      }
      EXPECT_EQ(tagSectionEnd, tags.size());
      ASSERT_TRUE(terminationSearch->Search(gameText));
      EXPECT_EQ(GameTermination(gameText, ScanTagSection(gameText.substr(0, tagSectionEnd)).marker),
                terminationSearch->MatchText(0));
    }
  }
}

// What a game has too many of to keep is read the plain way, whole.
TEST(ScannersTest, KeepNothingOfThousandsOfTagPairsOrMoves) {
  const struct {
    int tagPairs;
    int fullMoves;
    bool recordsKept;
  } cases[] = {{5'000, 2, true}, {2, 35'000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tagPairs);
    std::string text;
    for (int i = 0; i < c.tagPairs; ++i) {
      text.append("[T")
          .append(std::to_string(i))
          .append(" \"v")
          .append(std::to_string(i))
          .append("\"]\n");
    }
    for (int number = 1; number <= c.fullMoves; ++number) {
      text.append(std::to_string(number)).append(". e4 Nf6 ");
    }
    text.append("1-0");
    TGameScannerRig game;
    const auto match = game.scanner.FindGame(text, 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text, text);
    ASSERT_TRUE(match->scan);
    EXPECT_EQ(match->scan->moveRecords.has_value(), c.recordsKept);
    EXPECT_EQ(!match->scan->tagPairs.has_value(), c.tagPairs > 2);
    const TGameList games = ParseGames(text);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].TagPairs.Count(), static_cast<std::size_t>(c.tagPairs));
    for (int i = 0; i < c.tagPairs; ++i) {
      ASSERT_EQ(games[0].TagPairs.Find("T" + std::to_string(i)), "v" + std::to_string(i));
    }
    EXPECT_EQ(games[0].Moves.Count(), 2 * static_cast<std::size_t>(c.fullMoves));
  }
}

// The reader of a chunk finds a game that it leaves to be read later, then
// searches on where a tag pair fails, which changes what the scanner keeps:
// the game is then filled from its text alone, and is the same.
TEST(ScannersTest, FillTheSameGameFromTheTextAlone) {
  const std::string text = "[A \"b\"] [C \"d\"] 1. e4 *\n[E \"f\"][G \"h\"] x";
  TSequentialReader reader;
  const auto match = reader.FindGame(text, 0);
  ASSERT_TRUE(match);
  ASSERT_TRUE(match->scan);
  const std::string_view game = match->text;
  TChessGame scanned;
  reader.FillGame(*match, scanned);
  EXPECT_FALSE(reader.FindGame(text, game.size()));
  TChessGame read;
  reader.FillGame({game, std::nullopt}, read);
  const TGameList expected = ParseGames(text);
  ASSERT_EQ(expected.size(), 1u);
  for (const TChessGame* filled : {&scanned, &read}) {
    EXPECT_EQ(DescribeGame(*filled), DescribeGame(expected[0]));
  }
  EXPECT_EQ(read.TagPairs.Count(), 2u);
  EXPECT_EQ(read.TagPairs.Find("A"), "b");
  EXPECT_EQ(read.TagPairs.Find("C"), "d");
  EXPECT_EQ(read.Moves.Count(), 1u);
}

TEST(ScannersTest, DecideTheGameAttemptWhereItsPathsPart) {
  const struct {
    std::string text;
    std::string match;  // empty: no game
  } cases[] = {
      {"[A \"b\"] 1. e4 1-0", "[A \"b\"] 1. e4 1-0"},
      // The marker ends the match inside its token, and needs nothing after.
      {"[A \"b\"] 1. e4 e5 1-0x", "[A \"b\"] 1. e4 e5 1-0"},
      {"[A \"b\"]\r\n1. e4\te5\f2. d4 *", "[A \"b\"]\r\n1. e4\te5\f2. d4 *"},
      // A move and a move number need whitespace after them.
      {"[A \"b\"] 1. e4", ""},
      {"[A \"b\"] 1.e4 *", ""},
      // A third move, a number without its move, moves before a number.
      {"[A \"b\"] 1. e4 e5 d4 *", ""},
      {"[A \"b\"] 1. 2. e4 *", ""},
      {"[A \"b\"] e4 1. e4 *", ""},
      // A tag pair needs whitespace after it; a failed one ends the game
      // there, and the search goes on from inside it.
      {"[A \"b\"][C \"d\"] 1. e4 *", "[C \"d\"] 1. e4 *"},
      {"[A \"b\"] [C \"d] 1. e4 *", ""},
      {"[A \"[C \"d\"] 1. e4 *\"] 2. d4 *", "[C \"d\"] 1. e4 *"},
      // A "[" that no name follows opens no tag pair, wherever it stands.
      {"[[[A \"b\"] 1. e4 *", "[A \"b\"] 1. e4 *"},
      {"[ [A \"b\"] 1. e4 *[", "[A \"b\"] 1. e4 *"},
      {"[A \"b\"] 1. e4 *[[", "[A \"b\"] 1. e4 *"},
      {"[\xc3[\"b\"] 1. e4 *", ""},
      // Only \s is whitespace: a vertical tab or a byte above 127 is part
      // of its token.
      {"[A \"b\"] 1. e4\v 1-0", ""},
      {"[A \"b\"] 1. e4\xa0 1-0", ""},
      {"[A \"b\"] 1. Qh4xe1=Q+ 1/2-1/2", "[A \"b\"] 1. Qh4xe1=Q+ 1/2-1/2"},
      {"[A \"b\"] 1. O-O-O O-O 2. exd8=N# 0-1", "[A \"b\"] 1. O-O-O O-O 2. exd8=N# 0-1"},
  };
  for (const TMatchEngine engineKind : kEngines) {
    SCOPED_TRACE(EngineName(engineKind));
    auto engine = Engine(TSearch::searchGame, engineKind);
    TGameScannerRig game(engineKind);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.text));
      const TMatches expected = AllMatches(*engine, c.text);
      ASSERT_EQ(AllMatches(game.scanner, c.text), expected);
      if (c.match.empty()) {
        EXPECT_TRUE(expected.empty());
      } else {
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.front().front(), c.match);
      }
    }
  }
}

// A chain of tag pairs that failed decides the attempts at its pairs only
// in the text where it failed: not in another one in the same buffer, nor
// in searches bounded by a horizon that the chain reached past.
TEST(ScannersTest, DecideByAFailedChainOnlyWhereItFailed) {
  TGameScannerRig game;
  // The attempt at "[Q" fails apart from the chain, which the search has
  // followed as far as "[B" when it ends.
  std::string text = "[A \"[Q \"] [B \"y\"] 1. e4 {";
  ASSERT_FALSE(game.scanner.FindGame(text, 0));
  // The same bytes at the same place but the last: now a game, from each
  // of the chain's pairs.
  text.back() = '*';
  const auto whole = game.scanner.FindGame(text, 0);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->text, text);
  const auto fromSecond = game.scanner.FindGame(text, 1);
  ASSERT_TRUE(fromSecond);
  EXPECT_EQ(fromSecond->text, text.substr(text.find("[B")));

  // A scan that stops at the horizon leaves the attempt undecided, and
  // learns nothing that decides a later search.
  const std::string chain = Repeat("[A \"x\"] ", 100) + "1. e4 *";
  const TGameOutcome bounded = game.scanner.FindGameBefore(chain, 0, 10, 500);
  EXPECT_FALSE(bounded.decided);
  EXPECT_FALSE(bounded.match);
  const auto later = game.scanner.FindGame(chain, 8);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->text, chain.substr(8));
  const TGameOutcome none = game.scanner.FindGameBefore(chain, 1, 8, 20);
  EXPECT_TRUE(none.decided);
  EXPECT_FALSE(none.match);
}

// A "[" with no name after it is passed over before the horizon only: from
// there on, the search is not decided.
TEST(ScannersTest, PassOverBracketsWithoutANameBeforeTheHorizonOnly) {
  TGameScannerRig game;
  const std::string text = "[[ [A \"b\"] 1. e4 * [[ x";
  const std::size_t gameEnd = text.find('*') + 1;
  const TGameOutcome atTheSecond = game.scanner.FindGameBefore(text, 0, text.size(), 1);
  EXPECT_FALSE(atTheSecond.decided);
  const TGameOutcome first = game.scanner.FindGameBefore(text, 0, text.size(), text.size());
  EXPECT_TRUE(first.decided);
  ASSERT_TRUE(first.match);
  EXPECT_EQ(first.match->text, text.substr(3, gameEnd - 3));
  const TGameOutcome afterIt = game.scanner.FindGameBefore(text, gameEnd, text.size(), gameEnd + 2);
  EXPECT_FALSE(afterIt.decided);
  const TGameOutcome none = game.scanner.FindGameBefore(text, gameEnd, text.size(), text.size());
  EXPECT_TRUE(none.decided);
  EXPECT_FALSE(none.match);
}

}  // namespace

}  // namespace quorvel
