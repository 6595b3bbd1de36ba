// Streaming must give the games of the whole text wherever the windows end:
// inside games, tag values, failed attempts and whitespace, and in windows
// too small to hold a single game. And ReadGames must read files and pipes
// as the program does, with the lock held and the errors in their place.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pgn/stream/open_attempt.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/fileio/file.h"
#include "quorvel/pgn/parse_games.h"
#include "quorvel/pgn/read_games.h"
#include "support/describe_games.h"
#include "support/expect_throw.h"
#include "support/files.h"
#include "support/streamed_games.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

// Streams `text` in windows of every size up to `largest` (and a few
// beyond), on one thread and on three, and expects the whole text's games.
void ExpectSameGames(std::string_view text, std::size_t largest) {
  const std::vector<TGameLines> whole = DescribeGames(ParseGames(text, {.threads = 1}));
  std::vector<std::size_t> windows;
  for (std::size_t window = 1; window <= largest; ++window) windows.push_back(window);
  for (const std::size_t window : {97, 256, 4096}) windows.push_back(window);
  for (const std::size_t window : windows) {
    SCOPED_TRACE("window " + std::to_string(window));
    EXPECT_EQ(DescribeGames(StreamedGames(text, {.threads = 1, .windowSize = window})), whole);
    EXPECT_EQ(
        DescribeGames(StreamedGames(text, {.threads = 3, .chunkSize = 5, .windowSize = window}, 7)),
        whole);
  }
}

TEST(OpenAttemptTest, FindsTheFirstAttemptThatTheEndLeavesOpen) {
  const struct {
    const char* text;
    std::size_t from;
    std::size_t open;
  } cases[] = {
      {"no bracket at all", 0, std::string::npos},
      {"[", 0, 0},
      {"x [Ev", 0, 2},
      {"[[", 0, 1},
      {"[a \"b\"] 1. e4 1-0\n\n", 0, std::string::npos},
      {"[a \"b\"] 1. e4 1-0\n\n[b \"", 0, 19},
      {"[a \"b\"] 1. e4 1", 0, 0},
      {"[a \"b\"] 1. e4 1/2-1/", 0, 0},
      // A match that ends with the text counts as open: the bytes after it
      // could not change it, but the pattern of beginnings cannot tell.
      {"[a \"b\"] 1. e4 1-0", 0, 0},
      {"[a \"b\"] 1. e4 {", 0, std::string::npos},
      {"[a \"b\"] [c \"d", 0, 0},
      {"[a \"b\"] [c \"d", 1, 8},
      // Inside the value of the first tag pair, a game that the bytes after
      // the end may make part of that value.
      {"[A \"x [B \"] [C \"] 1. e4 1-0 and on", 0, 0},
  };
  const TOpenAttempt attempt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(attempt.First(c.text, c.from), c.open);
  }
}

const std::string kGames =
    "[Event \"A\"]\n[Site \"B\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n"
    "[Event \"C\"]\n1. d4 d5 2. c4 1/2-1/2\n\n";

TEST(StreamTest, GivesTheGamesOfTheWholeTextWhereverTheWindowsEnd) {
  const char* texts[] = {
      kGames.c_str(),
      // A game inside a tag value of a longer one: only the bytes after it
      // tell which is true.
      "[A \"x [B \"] [C \"] 1. e4 1-0 and on, no quote here \"] 1. d4 0-1\n",
      "[A \"x [B \"] [C \"] 1. e4 1-0 and on, no quote here\n[D \"e\"] 1. c4 *\n",
      // Failed attempts, open for a while.
      "[a \"b\"] [c \"d\"] 1. e4 {comment} 1-0 [e \"f\"] 1. d4 *",
      "[[[[[[[[[[a \"b\"] 1. e4 *[[[[",
      "[a \"b\"] 1. e4 1/2-1/2 [a \"b\"] 1. e4 1/2-1 [a \"b\"] 1. e4 1-0",
      "[a \"b\"]\r\n\r\n1. O-O-O O-O 2. exd8=Q+ Kxd8# 0-1   ",
      "text before [a \"1. e4 e5 *\"] 1. Nf3 * text after",
      "[a \"b\"] 1. e4 *",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ExpectSameGames(text, 48);
  }
}

// Texts of random pieces of the notation and of what breaks it, so that
// games, failed attempts and tag values nest in every way.
TEST(StreamTest, GivesTheGamesOfTheWholeTextOnRandomTexts) {
  const char* pieces[] = {"[",          "]",      "\"", " ",   "\n",  "a", "Event",
                          "1.",         "2. ",    "e4", "Nf3", "1-0", "*", "1/2-1/2",
                          "[a \"b\"] ", "1. e4 ", "x",  "{c}", "0-1"};
  std::mt19937 random(17);
  for (int round = 0; round < 60; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(text);
    ExpectSameGames(text, 12);
  }
}

TEST(StreamTest, GivesTheGamesOfTheFixturesAndTheRealCorpus) {
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_TEST_DATA)) {
    if (entry.path().filename() == "program_empty.pgn") continue;
    SCOPED_TRACE(entry.path().string());
    ExpectSameGames(ReadFile(entry.path().string()), 24);
  }
  if (!std::filesystem::is_directory(QUORVEL_SHARED_CORPUS)) GTEST_SKIP() << "no real corpus";
  for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_SHARED_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string text = ReadFile(entry.path().string());
    if (text.empty()) continue;
    const std::vector<TGameLines> whole = DescribeGames(ParseGames(text));
    for (const std::size_t window : {std::size_t{1000}, std::size_t{64} << 10}) {
      EXPECT_TRUE(DescribeGames(StreamedGames(text, {.windowSize = window})) == whole);
    }
  }
}

// The standard notation streamed: the games and diagnostics of the whole
// text, where windows end inside comments, variations and tag sections.
TEST(StreamTest, GivesTheStandardNotationsGamesAndDiagnosticsOfTheWholeText) {
  const std::string text =
      "\xEF\xBB\xBF[Event \"A\"]\n1. e4 {a comment} e5 2. Nf3 (2. d4 d5) Nc6 $1 1-0\n\n"
      "[Event \"B\"]\n1. d4 d5 2. Z0 *\n\n1... e5 ;rest of line\n 2. Nf3 0-1\n"
      "[Event \"C\"]\n1. c4 {never closes\n[Event \"D\"]\n1. e4 e5\n";
  const auto read = [&](auto&& games) {
    std::vector<std::string> lines;
    TParseOptions options{.threads = 1, .notation = TNotation::standard};
    options.diagnostics = [&](const TDiagnostic& d) {
      lines.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
    };
    for (const TGameLines& game : DescribeGames(games(options))) {
      lines.insert(lines.end(), game.begin(), game.end());
    }
    return lines;
  };
  const std::vector<std::string> whole =
      read([&](TParseOptions& options) { return ParseGames(text, options); });
  ASSERT_FALSE(whole.empty());
  for (const std::size_t window : {1, 2, 3, 7, 16, 50, 4096}) {
    SCOPED_TRACE("window " + std::to_string(window));
    EXPECT_EQ(read([&](TParseOptions& options) {
                options.windowSize = window;
                return StreamedGames(text, options, 5);
              }),
              whole);
  }
}

TEST(StreamTest, ReportsAReadErrorAfterTheGamesBeforeIt) {
  const std::string text = kGames + kGames;
  TGameStream stream(std::make_unique<TTextInput>(text, 0, kGames.size() + 10),
                     {.threads = 1, .windowSize = 16});
  EXPECT_NE(stream.Next(), nullptr);
  EXPECT_NE(stream.Next(), nullptr);
  ExpectThrowMessage<EReadError>([&] { stream.Next(); }, "Stream read error");
  EXPECT_EQ(stream.Next(), nullptr);
}

class ReadGamesTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.Path(name);
    TFile::WriteText(path, text);
    return path;
  }

  TTempDir folder_;
};

TEST_F(ReadGamesTest, ReadsAFileAsParseGamesReadsItsText) {
  const std::string text = kGames + kGames + kGames;
  const std::string path = Write("games.pgn", text);
  TGameList streamed;
  for (TChessGame& game : ReadGames(path, {.windowSize = 50})) streamed.push_back(std::move(game));
  EXPECT_EQ(DescribeGames(streamed), DescribeGames(ParseGames(text)));
  ExpectThrowMessage<EFOpenError>(
      [&] { ReadGames(folder_.Path("missing.pgn")); },
      "Unable to open file \"" + folder_.Path("missing.pgn") + "\": No such file or directory");
}

TEST_F(ReadGamesTest, HoldsTheLockWhileItStreams) {
  const std::string path = Write("games.pgn", kGames);
  {
    TGameRange games = ReadGames(path, {.windowSize = 16});
    auto game = games.begin();
    ASSERT_NE(game, games.end());
    ExpectThrowMessage<EFOpenError>([&] { TFile::ReadText(path); },
                                    "Unable to open file \"" + path + "\": Try again");
    EXPECT_EQ(game->TagPairs.Find("Event"), "A");
    // Moved, the range goes on where it stood; the one moved from is empty.
    TGameRange moved = std::move(games);
    EXPECT_EQ(games.begin(), games.end());
    EXPECT_EQ(moved.begin()->TagPairs.Find("Event"), "A");
  }
  // Left in the middle of the walk, the range has closed the file.
  EXPECT_EQ(TFile::ReadText(path), kGames);
}

TEST_F(ReadGamesTest, LeftEarlyItStopsReadingAPipeThatWaits) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string games = kGames + kGames;
  ASSERT_EQ(write(ends[1], games.data(), games.size()), static_cast<ssize_t>(games.size()));
  {
    TGameRange range = ReadGames(ends[0], {.windowSize = 64});
    ASSERT_NE(range.begin(), range.end());
    // The reading goes on in the pipe, which holds no more bytes and stays
    // open: destroying the range must not wait for it.
  }
  close(ends[1]);
  close(ends[0]);
}

TEST_F(ReadGamesTest, ReadsAPipeAndRaisesForAnEmptyInputAtBegin) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    for (int i = 0; i < 100; ++i) {
      if (write(ends[1], kGames.data(), kGames.size()) != static_cast<ssize_t>(kGames.size())) {
        break;
      }
    }
    close(ends[1]);
  });
  std::size_t count = 0;
  for (const TChessGame& game : ReadGames(ends[0], {.windowSize = 100})) {
    EXPECT_FALSE(game.Termination.empty());
    ++count;
  }
  writer.join();
  close(ends[0]);
  EXPECT_EQ(count, 200u);

  const std::string empty = Write("empty.pgn", "");
  TGameRange games = ReadGames(empty);
  ExpectThrowMessage<ERegexError>([&] { games.begin(); }, "Input string is empty");
  EXPECT_EQ(games.begin(), games.end());
}

}  // namespace

}  // namespace quorvel
