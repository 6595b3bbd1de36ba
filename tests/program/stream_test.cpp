// The program on inputs that stream: compressed files, whose text it reads
// by their first bytes, a FIFO, and input that fails part way, after which
// the report of the games before the failure stays on standard output.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <thread>

#include "compressed_text.h"
#include "program_fixtures.h"
#include "support/error_report.h"
#include "support/files.h"
#include "support/repeat.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

class StreamProgram : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& contents) {
    const std::string path = folder_.Path(name);
    WriteFile(path, contents);
    return path;
  }

  const std::string example_ = ReadFile(FixturePath("program_example.pgn"));
  TTempDir folder_;
};

TEST_F(StreamProgram, ReadsCompressedInputAsTheTextItHolds) {
  const std::string text = Repeat(example_, 3);
  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"gzip of two members", GzipMember(example_) + GzipMember(Repeat(example_, 2))},
      {"zstd of two frames", ZstdFrame(Repeat(example_, 2)) + ZstdFrame(example_)},
      {"zstd without sizes", ZstdFrame(text, false)},
      {"zstd after a skippable frame", SkippableFrame("meta", 3) + ZstdFrame(text)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRunResult result = RunQuorvel({.arguments = {Write("games", c.contents)}});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput, Repeat(kExampleReport, 3));
  }
}

TEST_F(StreamProgram, AnEmptyCompressedStreamIsAnEmptyInput) {
  for (const std::string& contents : {ZstdFrame(""), GzipMember(""), SkippableFrame("x")}) {
    const TRunResult result = RunQuorvel({.arguments = {Write("empty", contents)}});
    EXPECT_EQ(result.standardOutput, "");
    ExpectErrorReport(result, "ERegexError: Input string is empty");
  }
}

// Truncated or corrupt, the compressed data gives the report of the games
// whose text came out before the fault, whole, then the error.
TEST_F(StreamProgram, AReadErrorPartWayKeepsTheReportOfTheGamesBeforeIt) {
  constexpr std::size_t kGames = 2000;
  const std::string member = GzipMember(Repeat(example_, kGames));
  std::string corrupt = ZstdFrame(Repeat(example_, kGames));
  corrupt[corrupt.size() / 2] = static_cast<char>(~corrupt[corrupt.size() / 2]);
  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"gzip cut in the middle", member.substr(0, member.size() / 2)},
      {"gzip cut before its trailer", member.substr(0, member.size() - 4)},
      {"zstd with a byte changed", corrupt},
  };
  const std::string full = Repeat(kExampleReport, kGames);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRunResult result = RunQuorvel({.arguments = {Write("cut", c.contents)}});
    ExpectErrorReport(result, "EReadError: Stream read error");
    EXPECT_EQ(result.standardOutput.size() % kExampleReport.size(), 0u);
    EXPECT_TRUE(full.starts_with(result.standardOutput));
  }
  // The text of the cut member's first half holds about a thousand games.
  const TRunResult cut = RunQuorvel({.arguments = {Write("cut", cases[0].contents)}});
  EXPECT_GT(cut.standardOutput.size(), kGames / 4 * kExampleReport.size());
}

TEST_F(StreamProgram, ReadsAFifoUntilItEnds) {
  const std::string fifo = folder_.Path("games.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = Repeat(example_, 500);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  const TRunResult result = RunQuorvel({.arguments = {fifo}});
  writer.join();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(result.standardOutput == Repeat(kExampleReport, 500));
}

}  // namespace

}  // namespace quorvel
