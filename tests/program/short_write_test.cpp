// Standard output that takes part of a write call: a terminal when the
// program is stopped and continued while it waits in write, or when the
// terminal is non-blocking and read slowly; a non-blocking pipe or socket
// read slowly. None of these is a failed write: the whole report arrives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "fileio/file_descriptor.h"
#include "program_fixtures.h"
#include "support/files.h"
#include "support/repeat.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/terminal.h"

namespace quorvel {

namespace {

constexpr int kGames = 2000;

enum class TOutputKind { terminal, pipe, socket };

struct TCase {
  const char* name;
  TOutputKind kind;
  bool nonBlocking;
  // Stopped and continued while it waits in write, else read slowly.
  bool stopped;
};

void PrintTo(const TCase& run, std::ostream* out) { *out << run.name; }

// The program's end and the test's end of its standard output.
struct TEnds {
  std::optional<TFileDescriptor> program;
  TFileDescriptor test;
};

void Check(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string(what) + " failed");
}

TEnds OpenEnds(TOutputKind kind) {
  int ends[2];
  switch (kind) {
    case TOutputKind::terminal: {
      TTerminal terminal = OpenTerminal();
      return {std::move(terminal.slave), std::move(terminal.master)};
    }
    case TOutputKind::pipe:
      Check(pipe2(ends, O_CLOEXEC) == 0, "pipe2");
      return {TFileDescriptor(ends[1]), TFileDescriptor(ends[0])};
    case TOutputKind::socket: {
      Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
      // A small send buffer, so that a call meets a full one often.
      const int size = 4096;
      setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      return {TFileDescriptor(ends[1]), TFileDescriptor(ends[0])};
    }
  }
  throw std::logic_error("unknown output");
}

// Whether the process waits in a write call now. Where that cannot be seen,
// a pause long enough for it to fill the output and wait there.
bool WaitsInWrite(pid_t process) {
  std::ifstream calls("/proc/" + std::to_string(process) + "/syscall");
  std::string number;
  if (!(calls >> number)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
  }
  return number == "1";  // write, on x86-64
}

// Reads at most `most` bytes that are there or come within a while; false
// at the end of the output (a terminal whose other side is closed reports
// EIO).
bool ReadSome(int descriptor, std::string& into, std::size_t most) {
  pollfd readable{descriptor, POLLIN, 0};
  if (poll(&readable, 1, 1000) <= 0) return true;
  std::string chunk(most, '\0');
  const ssize_t count = read(descriptor, chunk.data(), most);
  if (count < 0 && errno == EINTR) return true;
  if (count <= 0) return false;
  into.append(chunk, 0, static_cast<std::size_t>(count));
  return true;
}

struct TResult {
  std::string output;
  std::string errors;
  int status = -1;
};

TResult RunWithShortWrites(const TCase& run, const std::string& games,
                           const std::string& errorFile) {
  TEnds ends = OpenEnds(run.kind);
  const int output = ends.program->Get();
  if (run.nonBlocking) {
    Check(fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
  }
  const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(errors >= 0, "open");
  const pid_t child = StartProgram(QUORVEL_PROGRAM, {.arguments = {games}}, output, errors);
  ends.program.reset();
  close(errors);

  TResult result;
  bool open = true;
  int status = 0;
  bool ended = false;
  if (run.stopped) {
    // Each time the output is full and the program waits in write, it is
    // stopped and continued; a write call that had taken some bytes then
    // returns their count.
    for (int stop = 0; stop < 40 && open; ++stop) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!WaitsInWrite(child) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      kill(child, SIGSTOP);
      if (waitpid(child, &status, WUNTRACED) != child) break;
      if (!WIFSTOPPED(status)) {
        ended = true;
        break;
      }
      kill(child, SIGCONT);
      open = ReadSome(ends.test.Get(), result.output, 5000);
    }
  }
  while (open) {
    open = ReadSome(ends.test.Get(), result.output, run.stopped ? 65536 : 1000);
    // A slow reader: the program finds the output full again and again.
    if (!run.stopped) std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  while (!ended && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.errors = ReadFile(errorFile);
  return result;
}

class ShortWrites : public testing::TestWithParam<TCase> {};

TEST_P(ShortWrites, GiveTheWholeReport) {
  const TFixtureFiles files;
  TTempDir folder;
  const std::string report = Repeat(kExampleReport, kGames);
  const TResult result =
      RunWithShortWrites(GetParam(), files.ExampleGames(kGames, "\n"), folder.Path("errors"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output.size(), report.size());
  EXPECT_TRUE(result.output == report);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ShortWrites,
    testing::Values(TCase{"TerminalStoppedAndContinued", TOutputKind::terminal, false, true},
                    TCase{"NonBlockingTerminalReadSlowly", TOutputKind::terminal, true, false},
                    TCase{"NonBlockingPipeReadSlowly", TOutputKind::pipe, true, false},
                    TCase{"NonBlockingSocketReadSlowly", TOutputKind::socket, true, false}),
    [](const testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace quorvel
