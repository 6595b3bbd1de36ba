#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace quorvel {

// Where the program's standard output goes.
enum class TOutput {
  file,        // a regular file, read back when the program has ended
  pipe,        // a pipe that the test reads to its end
  closedPipe,  // a pipe whose reading end is closed before the program starts
  deviceFull,  // /dev/full, which refuses every write
  terminal,    // a pseudo-terminal in raw mode, read by the test
};

struct TRun {
  std::vector<std::string> arguments{};  // after the program name
  std::string workingDirectory{};        // empty: the test's own
  TOutput output = TOutput::file;
  bool ignoreBrokenPipe = false;
  rlim_t addressSpaceLimit = RLIM_INFINITY;
  // Put before the program on the command line, e.g. a tracer.
  std::vector<std::string> wrapper{};
};

struct TRunResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // -1 when a signal ended the program
  int signal = 0;       // the signal that ended it, else 0
};

// Runs `program` as a user would and collects what it wrote and how it ended.
TRunResult RunProgram(const std::string& program, const TRun& run);

// Starts `program` as RunProgram does, but with its standard output on
// `output` and its standard error on `error` (`run.output` is not looked
// at), and gives its process id, for a test that deals with the program
// while it runs and then waits for it.
pid_t StartProgram(const std::string& program, const TRun& run, int output, int error);

}  // namespace quorvel
