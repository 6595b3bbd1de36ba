// The standard notation over the shared corpus of real files: it reads
// every game that the patterns read, the same, and in chunks as on one
// thread, and streamed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "pgn/standard/standard_reading_outcome.h"
#include "support/describe_games.h"
#include "support/files.h"

namespace quorvel {

namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QUORVEL_SHARED_CORPUS)) {
    if (entry.path().extension() == ".pgn") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Where a tag value holds a marker or a move number with a move, the
// patterns take it for the game's, and the standard notation for text.
bool TagValueHoldsMovetext(const TChessGame& game) {
  static const std::regex movetext(R"(1-0|0-1|1/2-1/2|\*|\d+\.\s)");
  for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
    const std::string value(game.TagPairs.Value(i));
    if (std::regex_search(value, movetext)) return true;
  }
  return false;
}

TEST(StandardCorpusTest, ReadsEveryGameThatThePatternsRead) {
  if (!std::filesystem::is_directory(QUORVEL_SHARED_CORPUS)) GTEST_SKIP() << "no shared corpus";
  for (const std::filesystem::path& path : CorpusFiles()) {
    SCOPED_TRACE(path.string());
    const std::string contents = ReadFile(path);
    if (contents.empty()) continue;
    std::vector<TGameLines> standard =
        DescribeGames(ParseGames(contents, {.threads = 1, .notation = TNotation::standard}));
    std::sort(standard.begin(), standard.end());
    for (const TChessGame& game : ParseGames(contents, {.threads = 1})) {
      if (TagValueHoldsMovetext(game)) continue;
      const TGameLines lines = DescribeGame(game);
      EXPECT_TRUE(std::binary_search(standard.begin(), standard.end(), lines))
          << testing::PrintToString(lines);
    }
  }
}

TEST(StandardCorpusTest, ReadsInChunksAndStreamsAsOnOneThread) {
  if (!std::filesystem::is_directory(QUORVEL_SHARED_CORPUS)) GTEST_SKIP() << "no shared corpus";
  for (const std::filesystem::path& path : CorpusFiles()) {
    SCOPED_TRACE(path.string());
    const std::string contents = ReadFile(path);
    const TStandardOutcome whole = StandardOutcome(contents);
    EXPECT_EQ(StandardOutcome(contents, 4, 4096), whole);
    EXPECT_EQ(StreamedOutcome(contents, 4096), whole);
    EXPECT_EQ(StreamedOutcome(contents, 65536, 4, 1024), whole);
  }
}

}  // namespace

}  // namespace quorvel
