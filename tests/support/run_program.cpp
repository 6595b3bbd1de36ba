#include "support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "support/descriptor.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/terminal.h"

namespace quorvel {

namespace {

TDescriptor Checked(int descriptor, const char* what) {
  if (descriptor < 0) throw std::runtime_error(std::string(what) + " failed");
  return TDescriptor(descriptor);
}

// The program's end of its standard output and, for pipes and terminals,
// the test's end.
struct TOutputEnds {
  TDescriptor program;
  TDescriptor test;
};

TOutputEnds OpenOutput(TOutput output, const std::string& file) {
  switch (output) {
    case TOutput::file:
      return {Checked(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), "open"),
              TDescriptor()};
    case TOutput::deviceFull:
      return {Checked(open("/dev/full", O_WRONLY | O_CLOEXEC), "open /dev/full"), TDescriptor()};
    case TOutput::pipe:
    case TOutput::closedPipe: {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
      TOutputEnds result{TDescriptor(ends[1]), TDescriptor(ends[0])};
      if (output == TOutput::closedPipe) result.test.Close();
      return result;
    }
    case TOutput::terminal: {
      TTerminal terminal = OpenTerminal();
      return {std::move(terminal.slave), std::move(terminal.master)};
    }
  }
  throw std::logic_error("unknown output");
}

// Reads until end of file; a terminal whose other side has closed reports
// EIO instead.
std::string ReadToEnd(int descriptor) {
  std::string contents;
  char chunk[65536];
  for (;;) {
    const ssize_t count = read(descriptor, chunk, sizeof chunk);
    if (count > 0) {
      contents.append(chunk, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return contents;
    }
  }
}

}  // namespace

TRunResult RunProgram(const std::string& program, const TRun& run) {
  TTempDir captures;
  const std::string outputFile = captures.Path("stdout");
  const std::string errorFile = captures.Path("stderr");
  TOutputEnds output = OpenOutput(run.output, outputFile);
  TDescriptor error =
      Checked(open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), "open");

  std::vector<std::string> words = run.wrapper;
  words.push_back(program);
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    if (!run.workingDirectory.empty() && chdir(run.workingDirectory.c_str()) != 0) _exit(126);
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0 ||
        dup2(output.program.Get(), STDOUT_FILENO) < 0 || dup2(error.Get(), STDERR_FILENO) < 0) {
      _exit(126);
    }
    signal(SIGPIPE, run.ignoreBrokenPipe ? SIG_IGN : SIG_DFL);
    const rlimit limit{run.addressSpaceLimit, run.addressSpaceLimit};
    if (run.addressSpaceLimit != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  output.program.Close();
  error.Close();

  TRunResult result;
  if (output.test.Get() >= 0) result.standardOutput = ReadToEnd(output.test.Get());
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (run.output == TOutput::file) result.standardOutput = ReadFile(outputFile);
  result.standardError = ReadFile(errorFile);
  return result;
}

}  // namespace quorvel
