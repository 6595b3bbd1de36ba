#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/repeat.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

// Under the address or the thread sanitizer, which reserve terabytes of
// address space and enlarge every stack frame, the program cannot run under
// address-space or stack limits.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVEL_UNDER_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVEL_UNDER_SANITIZER
#endif
#endif

namespace quorvel {

// The size of the buffer through which the program writes its report.
inline constexpr std::size_t kBufferSize = 256;

// Runs the built program.
inline TRunResult RunQuorvel(const TRun& run) { return RunProgram(QUORVEL_PROGRAM, run); }

// Runs the program with its standard output in a file that may grow to
// `limit` bytes only, as on a disk that fills up, and the signal for
// exceeding the limit ignored or at its default; needs /usr/bin/prlimit.
inline TRun WithFileSizeLimit(TRun run, std::size_t limit, bool signalIgnored = true) {
  run.wrapper = {"/bin/bash", "-c",
                 std::string(signalIgnored ? "trap '' XFSZ; " : "") +
                     "exec /usr/bin/prlimit --fsize=" + std::to_string(limit) +
                     " -- \"$0\" \"$@\""};
  return run;
}

// Private copies of fixture files for one test. The program holds an
// exclusive lock on the file it reads, so tests that run at the same time
// must not read the same file.
class TFixtureFiles {
 public:
  // A copy of `source`, made on first use.
  std::string CopyOf(const std::filesystem::path& source) const {
    const std::string copy = folder_.Path(source.filename().string());
    if (!std::filesystem::exists(copy)) std::filesystem::copy_file(source, copy);
    return copy;
  }

  // A copy of the fixture file `name` in tests/data.
  std::string Fixture(std::string_view name) const { return CopyOf(FixturePath(name)); }

  // A file of the games of program_example.pgn `count` times over, each
  // followed by `separator`.
  std::string ExampleGames(std::size_t count, std::string_view separator = "") const {
    const std::string path = folder_.Path("example-" + std::to_string(count) + ".pgn");
    WriteFile(path,
              Repeat(ReadFile(FixturePath("program_example.pgn")) + std::string(separator), count));
    return path;
  }

 private:
  TTempDir folder_;
};

// A test of the program, with private copies of the fixture files.
class TProgramTest : public testing::Test {
 protected:
  std::string Fixture(std::string_view name) const { return files_.Fixture(name); }
  std::string ExampleGames(std::size_t count, std::string_view separator = "") const {
    return files_.ExampleGames(count, separator);
  }

  TFixtureFiles files_;
};

// A move line as the report prints it.
inline std::string MoveLine(int k, std::string_view piece, std::string_view disambiguation,
                            std::string_view capture, std::string_view square,
                            std::string_view promotion = "", std::string_view check = "") {
  return std::to_string(k) + ". PIECE=[" + std::string(piece) + "] DISAMBIGUATION=[" +
         std::string(disambiguation) + "] CAPTURE=[" + std::string(capture) + "] SQUARE=[" +
         std::string(square) + "] PROMOTION=[" + std::string(promotion) + "] CHECK=[" +
         std::string(check) + "] \n";
}

// The report of program_example.pgn.
inline const std::string kExampleReport =
    "White=Anna\n"
    "Black=Ben\n"
    "Event=Casual game\n"
    "Result=1-0\n"
    "White=Anna\n"
    "0. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e4] PROMOTION=[] CHECK=[] \n"
    "1. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e5] PROMOTION=[] CHECK=[] \n"
    "2. PIECE=[Q] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[h5] PROMOTION=[] CHECK=[] \n"
    "3. PIECE=[N] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[c6] PROMOTION=[] CHECK=[] \n"
    "4. PIECE=[B] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[c4] PROMOTION=[] CHECK=[] \n"
    "5. PIECE=[N] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[f6] PROMOTION=[] CHECK=[] \n"
    "6. PIECE=[Q] DISAMBIGUATION=[] CAPTURE=[x] SQUARE=[f7] PROMOTION=[] CHECK=[#] \n"
    "1-0\n";

}  // namespace quorvel
