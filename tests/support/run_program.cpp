/*
 * Runs a program in a child process and gathers its output and how it ended. RunProgram opens the
 * chosen output, hands the descriptors to StartProgram, drains a pipe or terminal, waits for the
 * child and then reads the captured files. StartProgram can also be used alone, and then its
 * caller must wait for the child.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "fileio/file_descriptor.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/terminal.h"

namespace quorvel {

namespace {

// Turns a failed open into an exception naming the call; otherwise the result owns the descriptor.
TFileDescriptor Checked(int descriptor, const char* what) {
  if (descriptor < 0) throw std::runtime_error(std::string(what) + " failed");
  return TFileDescriptor(descriptor);
}

// The program's end of its standard output and, for pipes and terminals,
// the test's end.
struct TOutputEnds {
  TFileDescriptor program;
  TFileDescriptor test;
};

TOutputEnds OpenOutput(TOutput output, const std::string& file) {
  switch (output) {
    case TOutput::file:
      return {Checked(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), "open"),
              TFileDescriptor(-1)};
    case TOutput::deviceFull:
      return {Checked(open("/dev/full", O_WRONLY | O_CLOEXEC), "open /dev/full"),
              TFileDescriptor(-1)};
    case TOutput::pipe:
    case TOutput::closedPipe: {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
      if (output == TOutput::closedPipe) {
        // With the reading end closed before the fork, the program's writes meet a broken pipe
        // from the first one.
        close(ends[0]);
        return {TFileDescriptor(ends[1]), TFileDescriptor(-1)};
      }
      return {TFileDescriptor(ends[1]), TFileDescriptor(ends[0])};
    }
    case TOutput::terminal: {
      TTerminal terminal = OpenTerminal();
      return {std::move(terminal.slave), std::move(terminal.master)};
    }
  }
  throw std::logic_error("unknown output");
}

}  // namespace

pid_t StartProgram(const std::string& program, const TRun& run, int output, int error) {
  std::vector<std::string> words = run.wrapper;
  words.push_back(program);
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    if (!run.workingDirectory.empty() && chdir(run.workingDirectory.c_str()) != 0) _exit(126);
    const int input = open("/dev/null", O_RDONLY);
    // dup2 clears close-on-exec on the copies, so the three standard streams survive exec while
    // the originals close.
    if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(error, STDERR_FILENO) < 0) {
      _exit(126);
    }
    // An ignored signal stays ignored across exec, so the default is set explicitly too; otherwise
    // the program would inherit the test's own setting.
    signal(SIGPIPE, run.ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
    const rlimit limit{run.addressSpaceLimit, run.addressSpaceLimit};
    if (run.addressSpaceLimit != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    // execv does not search PATH, so the first word, from the wrapper if there is one, must be a
    // path. A relative one is resolved after the chdir above.
    execv(argv[0], argv.data());
    // Reached when exec fails; 126 marks a failed step before it. _exit keeps the child from
    // flushing stream buffers copied from the test.
    _exit(127);
  }
  return child;
}

TRunResult RunProgram(const std::string& program, const TRun& run) {
  TTempDir captures;
  const std::string outputFile = captures.Path("stdout");
  const std::string errorFile = captures.Path("stderr");
  TOutputEnds output = OpenOutput(run.output, outputFile);
  pid_t child = -1;
  {
    // The test's copies of the program's ends close once it has its own, so
    // that the test's end of a pipe or terminal ends with the program.
    const TFileDescriptor programOutput(std::move(output.program));
    const TFileDescriptor error =
        Checked(open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), "open");
    child = StartProgram(program, run, programOutput.Get(), error.Get());
  }

  TRunResult result;
  // Reading comes before waiting: a program that fills the pipe blocks until someone reads, and
  // waitpid would then never return.
  if (output.test.IsOpen()) result.standardOutput = ReadToEnd(output.test.Get());
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // The file is complete once the program has ended. For closedPipe and deviceFull standardOutput
  // stays empty.
  if (run.output == TOutput::file) result.standardOutput = ReadFile(outputFile);
  result.standardError = ReadFile(errorFile);
  return result;
}

}  // namespace quorvel
