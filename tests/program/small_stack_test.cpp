// Stack limits from 16 KiB up, which the dynamic loader still starts under:
// the threads that the program starts have stacks of their own size, the
// engines backtrack on the heap, and reading leaves a main thread whose
// stack is too small for it. Each limit is tried on all CPUs, with reading
// and writer threads, and on one, where the reading thread does it all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program_fixtures.h"
#include "support/error_report.h"
#include "support/files.h"
#include "support/repeat.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

// The environment, whose strings count against the limit, is left out: it
// would decide whether the loader starts at all.
TRun Limited(std::vector<std::string> arguments, std::size_t stack, bool oneCpu) {
  TRun run = WithStackLimit({.arguments = std::move(arguments)}, stack);
  run.wrapper.insert(run.wrapper.begin(), {"/usr/bin/env", "-i"});
  if (oneCpu) run.wrapper.insert(run.wrapper.begin() + 2, {"/usr/bin/taskset", "-c", "0"});
  return run;
}

class SmallStack : public TProgramTest {
 protected:
  void SetUp() override {
#if defined(QUORVEL_UNDER_SANITIZER)
    GTEST_SKIP() << "the sanitizer's frames and its own start need more than these limits";
#endif
    for (const char* tool : {"/usr/bin/env", "/usr/bin/prlimit", "/usr/bin/taskset"}) {
      if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    }
  }

  TTempDir folder_;
};

TEST_F(SmallStack, GivesTheWholeReport) {
  // Games enough for several chunks, so that reading threads start.
  const std::string manyGamesReport = Repeat(kExampleReport, 3000);
  const TGameAndReport knights = KnightsGame();
  WriteFile(folder_.Path("long.pgn"), knights.game);

  const struct {
    const char* name;
    std::string fixture;
    const std::string& report;
  } inputs[] = {
      {"many games", ExampleGames(3000, "\n"), manyGamesReport},
      {"a game of a million half-moves", folder_.Path("long.pgn"), knights.report},
  };
  for (const std::size_t stack : {16384, 24576, 32768, 40960}) {
    for (const bool oneCpu : {false, true}) {
      for (const auto& input : inputs) {
        SCOPED_TRACE(std::string(input.name) + ", stack " + std::to_string(stack) +
                     (oneCpu ? ", one CPU" : ", all CPUs"));
        const TRunResult result = RunQuorvel(Limited({input.fixture}, stack, oneCpu));
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.standardOutput.size(), input.report.size());
        EXPECT_TRUE(result.standardOutput == input.report);
      }
    }
  }
}

TEST_F(SmallStack, GivesTheErrorReport) {
  for (const std::size_t stack : {16384, 40960}) {
    SCOPED_TRACE(stack);
    const TRunResult result = RunQuorvel(Limited({folder_.Path("missing.pgn")}, stack, false));
    EXPECT_EQ(result.standardOutput, "");
    ExpectErrorReport(result, AssertionError());
  }
}

}  // namespace

}  // namespace quorvel
