// Observes with strace how the program hands its report to the system: one
// write call per full buffer, and on a terminal one per write statement.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/exit_status.h"
#include "program_fixtures.h"
#include "support/files.h"
#include "support/repeat.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

// strace from the search path, when it is installed and may trace here.
std::string Strace() {
  const char* const searchPath = std::getenv("PATH");
  std::istringstream folders(searchPath == nullptr ? "/usr/bin:/bin" : searchPath);
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/strace";
    if (access(candidate.c_str(), X_OK) != 0) continue;
    const TRunResult probe =
        RunProgram(candidate, {.arguments = {"-qq", "-o", "/dev/null", "true"}});
    return probe.exitStatus == 0 ? candidate : "";
  }
  return "";
}

struct TTracedRun {
  TRunResult result;
  std::vector<std::size_t> writes;  // the byte counts of the write calls on standard output
  std::vector<long> taken;          // what each of them returned
};

// `allTaken`: every call is expected to take all its bytes.
TTracedRun RunTraced(const std::string& strace, TRun run, bool allTaken = true) {
  TTempDir folder;
  const std::string trace = folder.Path("trace");
  // LeakSanitizer, where the program has it, refuses to run under a tracer.
  // -f: the report may be handed over by a thread of its own.
  // A wrapper of the run's own goes between the tracer and the program.
  std::vector<std::string> wrapper{
      strace, "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=write", "-o", trace};
  wrapper.insert(wrapper.end(), run.wrapper.begin(), run.wrapper.end());
  run.wrapper = wrapper;
  TTracedRun traced{RunQuorvel(run), {}, {}};
  std::istringstream lines(ReadFile(trace));
  // 4242  write(1, "White=Anna\n", 11)            = 11
  // or, where another thread's call came in between, in two lines:
  // 4242  write(1, "White=Anna\n", 11 <unfinished ...>
  // 4242  <... write resumed>)                     = 11
  constexpr std::string_view kCall = "write(1, ";
  constexpr std::string_view kUnfinished = " <unfinished ...>";
  constexpr std::string_view kResumed = "<... write resumed>";
  std::map<std::string, std::string> unfinished;  // by thread
  for (std::string line; std::getline(lines, line);) {
    const std::string thread = line.substr(0, line.find(' '));
    line.erase(0, line.find_first_not_of("0123456789 "));
    if (line.ends_with(kUnfinished)) {
      unfinished[thread] = line.substr(0, line.size() - kUnfinished.size());
      continue;
    }
    if (line.starts_with(kResumed)) line = unfinished[thread] + line.substr(kResumed.size());
    const std::size_t result = line.rfind(" = ");
    const std::size_t close = line.rfind(')', result);
    if (!line.starts_with(kCall) || result == std::string::npos || close == std::string::npos) {
      continue;
    }
    const std::size_t count = line.rfind(", ", close) + 2;
    const std::string written = line.substr(result + 3);
    if (allTaken) {
      EXPECT_EQ(line.substr(count, close - count), written) << line;
    }
    traced.writes.push_back(std::stoul(line.substr(count, close - count)));
    traced.taken.push_back(std::stol(written));
  }
  return traced;
}

class HandOver : public TProgramTest {
 protected:
  void SetUp() override {
    strace_ = Strace();
    if (strace_.empty()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  }

  std::string strace_;
};

TEST_F(HandOver, WritesFullBuffersToAFileOrAPipe) {
  const std::string games = ExampleGames(50, "\n");
  for (const TOutput output : {TOutput::file, TOutput::pipe}) {
    SCOPED_TRACE(output == TOutput::file ? "file" : "pipe");
    const TTracedRun traced = RunTraced(strace_, {.arguments = {games}, .output = output});
    EXPECT_EQ(traced.result.exitStatus, 0);
    EXPECT_EQ(traced.result.standardOutput, Repeat(kExampleReport, 50));
    ASSERT_FALSE(traced.writes.empty());
    for (std::size_t call = 0; call + 1 < traced.writes.size(); ++call) {
      EXPECT_EQ(traced.writes[call], kBufferSize) << "write call " << call;
    }
    EXPECT_GT(traced.writes.back(), 0u);
    EXPECT_LE(traced.writes.back(), kBufferSize);
    EXPECT_EQ(std::accumulate(traced.writes.begin(), traced.writes.end(), std::size_t{0}),
              traced.result.standardOutput.size());
  }
}

// After a failed hand-over come only those that the rest of its piece
// causes and the last one, after the error report: never the buffers that
// were filled beyond it, whoever hands them over.
TEST_F(HandOver, StopsAtAFailedHandOver) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
  const std::string games = ExampleGames(200, "\n");
  // The fifth full buffer crosses the limit, which falls inside a move line.
  constexpr std::size_t kLimit = 4 * kBufferSize + 100;
  const TTracedRun traced =
      RunTraced(strace_, WithFileSizeLimit({.arguments = {games}}, kLimit, false), false);
  EXPECT_EQ(traced.result.exitStatus, kErrorStatus);
  EXPECT_EQ(traced.result.standardOutput, Repeat(kExampleReport, 200).substr(0, kLimit));
  // The call that takes part of the fifth is followed by one with the rest,
  // which the limit refuses: that fails the hand-over.
  ASSERT_EQ(traced.writes.size(), 7u);
  for (std::size_t call = 0; call < 5; ++call) EXPECT_EQ(traced.writes[call], kBufferSize);
  EXPECT_EQ(traced.writes[5], kBufferSize - 100);
  EXPECT_EQ(traced.taken, (std::vector<long>{256, 256, 256, 256, 100, -1, -1}));
  EXPECT_GT(traced.writes.back(), 0u);
  EXPECT_LE(traced.writes.back(), kBufferSize);
}

// The write statements of a report: a White or tag line, a move number with
// ". ", one component with the space after it, the end of a move line, a
// termination line.
std::vector<std::size_t> StatementSizes(const std::string& report) {
  std::vector<std::size_t> sizes;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t number = line.find(". PIECE=[");
    if (number == std::string::npos) {
      sizes.push_back(line.size() + 1);
      continue;
    }
    std::size_t start = number + 2;
    sizes.push_back(start);
    for (std::size_t end; (end = line.find("] ", start)) != std::string::npos; start = end + 2) {
      sizes.push_back(end + 2 - start);
    }
    sizes.push_back(1);
  }
  return sizes;
}

TEST_F(HandOver, WritesEveryStatementToATerminal) {
  const TTracedRun traced = RunTraced(
      strace_, {.arguments = {Fixture("program_example.pgn")}, .output = TOutput::terminal});
  EXPECT_EQ(traced.result.exitStatus, 0);
  EXPECT_EQ(traced.result.standardOutput, kExampleReport);
  EXPECT_EQ(traced.writes, StatementSizes(kExampleReport));
  EXPECT_EQ(traced.writes.size(), 5 + 7 * 8 + 1u);
}

}  // namespace

}  // namespace quorvel
