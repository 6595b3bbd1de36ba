// Faults a user can meet, through the built program: memory that runs out,
// output that fails part way through the report, devices that never end,
// and input bytes that the notation does not expect.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/exit_status.h"
#include "program_fixtures.h"
#include "support/error_report.h"
#include "support/files.h"
#include "support/repeat.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

class Faults : public TProgramTest {};

TEST_F(Faults, ReportsMoreGamesThanItsAddressSpaceLimitCouldHoldAtOnce) {
#if defined(QUORVEL_UNDER_SANITIZER)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  // Read a window at a time, the four million games of this text are never
  // held together.
  TTempDir folder;
  WriteFile(folder.Path("games.pgn"), ManySmallGames());
  const TRunResult games = RunQuorvel(
      {.arguments = {folder.Path("games.pgn")}, .addressSpaceLimit = kManySmallGamesLimit});
  EXPECT_EQ(games.exitStatus, 0);
  EXPECT_EQ(games.standardError, "");
  const std::string report =
      "White=\na=b\n0. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e4] PROMOTION=[] CHECK=[] "
      "\n*\n";
  const std::size_t count = kManySmallGamesSize / std::string_view("[a \"b\"] 1. e4 *\n").size();
  EXPECT_EQ(games.standardOutput.size(), count * report.size());
  EXPECT_TRUE(games.standardOutput == Repeat(report, count));
}

// Just above the least address space in which the program and its
// libraries can be loaded, memory runs short before the runtime has set
// aside its reserve for exceptions, and then it cannot even allocate the
// bad_alloc that it is to throw.
TEST_F(Faults, ReportsRunningOutOfMemoryAtEveryLimitItStartsUnder) {
#if defined(QUORVEL_UNDER_SANITIZER)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  const std::string sample = files_.CopyOf(QUORVEL_SAMPLE);
  const TRunResult unlimited = RunQuorvel({.arguments = {sample}});
  ASSERT_EQ(unlimited.exitStatus, 0);
  // The loader ends with 127 when it cannot map the program.
  constexpr int kNotLoaded = 127;
  constexpr rlim_t kCoarse = 64 << 10;
  constexpr rlim_t kFine = 4 << 10;
  rlim_t loaded = 0;
  for (rlim_t limit = 2 << 20; limit < 256 << 20 && loaded == 0; limit += kCoarse) {
    if (RunQuorvel({.arguments = {sample}, .addressSpaceLimit = limit}).exitStatus != kNotLoaded) {
      loaded = limit;
    }
  }
  ASSERT_NE(loaded, 0u);
  int reports = 0;
  for (rlim_t limit = loaded - kCoarse; limit < loaded + 16 * kCoarse; limit += kFine) {
    SCOPED_TRACE(std::to_string(limit / 1024) + " KiB");
    const TRunResult result = RunQuorvel({.arguments = {sample}, .addressSpaceLimit = limit});
    if (result.exitStatus == kNotLoaded) continue;
    EXPECT_EQ(result.signal, 0) << result.standardError;
    if (result.exitStatus == 0) {
      EXPECT_EQ(result.standardOutput, unlimited.standardOutput);
    } else {
      ExpectErrorReport(result, "EOutOfMemory: Out of memory");
      ++reports;
    }
  }
  EXPECT_GT(reports, 0);
}

// A limit on address space may leave no room for a thread's stack or
// buffers: the report then goes on without its writer thread. So from the
// smallest limit under which the run succeeds (below it, the loader or the
// reading fails) every larger one succeeds as well.
TEST_F(Faults, RunsUnderEveryAddressSpaceLimitThatLeavesRoomForTheGames) {
#if defined(QUORVEL_UNDER_SANITIZER)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  const std::string games = ExampleGames(2000);
  const std::string report = Repeat(kExampleReport, 2000);
  constexpr rlim_t kMiB = 1 << 20;
  std::vector<rlim_t> limits;
  for (rlim_t limit = 4 * kMiB; limit < 40 * kMiB; limit += kMiB) limits.push_back(limit);
  for (rlim_t limit = 40 * kMiB; limit <= 200 * kMiB; limit += 8 * kMiB) limits.push_back(limit);
  bool succeeded = false;
  for (const rlim_t limit : limits) {
    SCOPED_TRACE(std::to_string(limit / kMiB) + " MiB of address space");
    const TRunResult result = RunQuorvel({.arguments = {games}, .addressSpaceLimit = limit});
    succeeded = succeeded || result.exitStatus == 0;
    if (succeeded) {
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_TRUE(result.standardOutput == report);
      continue;
    }
    EXPECT_EQ(result.standardOutput, "");
    if (result.exitStatus == kErrorStatus) ExpectErrorReport(result, "EOutOfMemory: Out of memory");
  }
  EXPECT_TRUE(succeeded);
}

// Runs the program into a pipe whose reader takes `count` bytes and goes,
// with the broken-pipe signal ignored.
TRun WithReaderThatLeaves(TRun run, std::size_t count) {
  run.ignoreBrokenPipe = true;
  run.wrapper = {
      "/bin/bash", "-c",
      "\"$0\" \"$@\" | head -c " + std::to_string(count) + "; exit \"${PIPESTATUS[0]}\""};
  return run;
}

TEST_F(Faults, ReportsOutputThatFailsPartWay) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
  // Ten games make a report that ends in a partly filled buffer; a thousand
  // are more than a pipe holds.
  const std::string games = ExampleGames(10);
  const std::string report = Repeat(kExampleReport, 10);
  ASSERT_NE(report.size() % kBufferSize, 0u);
  const std::size_t fullBuffers = report.size() / kBufferSize;
  const std::string manyGames = ExampleGames(1000);
  // Every report here starts as this one does.
  const std::string longReport = Repeat(kExampleReport, 1000);

  const struct {
    const char* name;
    TRun run;
    std::size_t delivered;  // bytes of the report that reach their destination
  } cases[] = {
      {"only the last hand-over fails",
       WithFileSizeLimit({.arguments = {games}}, fullBuffers * kBufferSize),
       fullBuffers * kBufferSize},
      {"a hand-over is taken in part",
       WithFileSizeLimit({.arguments = {games}}, 5 * kBufferSize + 100), 5 * kBufferSize + 100},
      {"the reader leaves after 4096 bytes", WithReaderThatLeaves({.arguments = {manyGames}}, 4096),
       4096},
  };
  for (const auto& failedCase : cases) {
    SCOPED_TRACE(failedCase.name);
    const TRunResult result = RunQuorvel(failedCase.run);
    ExpectErrorReport(result, "EInOutError: Disk Full");
    EXPECT_EQ(result.standardOutput, longReport.substr(0, failedCase.delivered));
  }
}

// The program ignores the signal itself, so the write past the limit fails
// with EFBIG and ends the run as a full disk does, wherever the limit falls:
// inside a buffer, at a buffer's end, at the last hand-over.
TEST_F(Faults, ReportsAFileSizeLimitAsAFullDisk) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
  const std::string sample = files_.CopyOf(QUORVEL_SAMPLE);
  const TRunResult unlimited = RunQuorvel({.arguments = {sample}});
  ASSERT_EQ(unlimited.exitStatus, 0);
  const std::string& report = unlimited.standardOutput;
  const std::size_t lastBuffer = report.size() / kBufferSize * kBufferSize;
  ASSERT_LT(lastBuffer, report.size());
  // Standard error goes to a file under the same limit: none is below the
  // error report's size.
  for (const std::size_t limit : {std::size_t{1000}, std::size_t{1024}, std::size_t{4096},
                                  std::size_t{4097}, lastBuffer, report.size() - 1}) {
    for (const bool signalIgnored : {false, true}) {
      SCOPED_TRACE(std::to_string(limit) + " bytes, signal " +
                   (signalIgnored ? "ignored" : "at its default"));
      const TRunResult result =
          RunQuorvel(WithFileSizeLimit({.arguments = {sample}}, limit, signalIgnored));
      EXPECT_EQ(result.signal, 0);
      ExpectErrorReport(result, "EInOutError: Disk Full");
      EXPECT_EQ(result.standardOutput, report.substr(0, limit));
    }
  }
  const TRunResult fits =
      RunQuorvel(WithFileSizeLimit({.arguments = {sample}}, report.size(), false));
  EXPECT_EQ(fits.exitStatus, 0);
  EXPECT_EQ(fits.standardOutput, report);
}

// Runs the program with a stack of `limit` bytes.
TEST_F(Faults, RunsOnASmallStack) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
#if defined(QUORVEL_UNDER_SANITIZER)
  GTEST_SKIP() << "the sanitizer's frames are larger than the limit";
#endif
  constexpr std::size_t kStack = 64 * 1024;
  TTempDir folder;
  const std::string sample = files_.CopyOf(QUORVEL_SAMPLE);
  const TRunResult unlimited = RunQuorvel({.arguments = {sample}});
  ASSERT_EQ(unlimited.exitStatus, 0);
  const TRunResult limited = RunQuorvel(WithStackLimit({.arguments = {sample}}, kStack));
  EXPECT_EQ(limited.exitStatus, 0);
  EXPECT_EQ(limited.standardError, "");
  EXPECT_EQ(limited.standardOutput, unlimited.standardOutput);

  const TRunResult missing =
      RunQuorvel(WithStackLimit({.arguments = {folder.Path("missing.pgn")}}, kStack));
  EXPECT_EQ(missing.standardOutput, "");
  ExpectErrorReport(missing, AssertionError());

  const TGameAndReport knights = KnightsGame();
  WriteFile(folder.Path("long.pgn"), knights.game);
  const TRunResult longGame =
      RunQuorvel(WithStackLimit({.arguments = {folder.Path("long.pgn")}}, kStack));
  EXPECT_EQ(longGame.exitStatus, 0);
  EXPECT_EQ(longGame.standardError, "");
  EXPECT_EQ(longGame.standardOutput.size(), knights.report.size());
  EXPECT_TRUE(longGame.standardOutput == knights.report);
}

TEST_F(Faults, ReadsADeviceThatNeverEndsByItsSizeOfZero) {
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    SCOPED_TRACE(device);
    const TRunResult result = RunQuorvel({.arguments = {device}});
    EXPECT_EQ(result.standardOutput, "");
    ExpectErrorReport(result, "ERegexError: Input string is empty");
  }
}

TEST_F(Faults, ReadsBytesTheNotationDoesNotExpect) {
  const struct {
    const char* fixture;
    std::string report;
  } cases[] = {
      // Zero bytes are kept in a tag value and break a game between moves.
      {"faults_zero_bytes.pgn", std::string("White=A\0B\nWhite=A\0B\n", 20) +
                                    MoveLine(0, "", "", "", "e4") + MoveLine(1, "", "", "", "e5") +
                                    "1-0\n"},
      // Every character is followed by a zero byte: no tag pair anywhere.
      {"faults_utf16.pgn", ""},
      // The byte-order mark is text before the first game.
      {"faults_utf8_bom.pgn", kExampleReport},
      // A byte above 127 is no word character, so a tag name holding one
      // breaks its tag pair; in values the Latin-1 capitals fold to small
      // letters and 215 and 247 stay apart.
      {"faults_high_bytes.pgn",
       "White=J\xF6rg\nBlack=\xC4"
       "a\nBLACK=\xE4"
       "b\nEvent=\xD7\nevent=\xF7\nWhite=J\xF6rg\n" +
           MoveLine(0, "", "", "", "e4") + "*\n"},
      {"faults_lone_bracket.pgn", ""},
      // Carriage returns alone separate lines as well as line feeds do.
      {"faults_carriage_returns.pgn", kExampleReport},
      {"faults_form_feeds.pgn", "White=Anna\nWhite=Anna\n" + MoveLine(0, "", "", "", "e4") +
                                    MoveLine(1, "", "", "", "e5") + "1-0\n"},
      // A vertical tab is no space: after a tag pair or between moves it
      // breaks the game; in a value it stays.
      {"faults_vertical_tabs.pgn", "White=B\vb\nWhite=B\vb\n" + MoveLine(0, "", "", "", "d4") +
                                       MoveLine(1, "", "", "", "d5") + "0-1\n"},
  };
  for (const auto& bytesCase : cases) {
    SCOPED_TRACE(bytesCase.fixture);
    const TRunResult result = RunQuorvel({.arguments = {Fixture(bytesCase.fixture)}});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput, bytesCase.report);
  }
}

}  // namespace

}  // namespace quorvel
