#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// Runs the program with a stack of `limit` bytes; needs /usr/bin/prlimit.
inline TRun WithStackLimit(TRun run, std::size_t limit) {
  run.wrapper = {"/usr/bin/prlimit", "--stack=" + std::to_string(limit), "--"};
  return run;
}

// A text of 64 MB of small games; under kManySmallGamesLimit of address
// space the program could not hold the four million games in it at once.
inline constexpr std::size_t kManySmallGamesSize = std::size_t{64} << 20;
inline constexpr rlim_t kManySmallGamesLimit = rlim_t{192} << 20;

inline std::string ManySmallGames() {
  constexpr std::string_view kGame = "[a \"b\"] 1. e4 *\n";
  return Repeat(kGame, kManySmallGamesSize / kGame.size());
}

// A file of a gigabyte whose first tag value runs on to its end, most of its
// bytes held by no block of the disk: a match attempt that the reading must
// hold whole, which an address-space limit of kManySmallGamesLimit cannot.
inline constexpr std::uintmax_t kOpenTagValueSize = std::uintmax_t{1} << 30;

inline void WriteOpenTagValue(const std::string& path) {
  WriteFile(path, "[a \"");
  std::filesystem::resize_file(path, kOpenTagValueSize);
}

inline constexpr const char* kAddr2line = "/usr/bin/addr2line";

// A function of the program that addr2line names, and its place ("file:line",
// or "??:0" where the program has no debug information).
struct TFunctionAt {
  std::string name;
  std::string place;
};

// What addr2line tells of `addresses` in the program (as "0x" and hexadecimal
// digits): a function for each, or with "-i" among the `options` the
// innermost first of those inlined there.
inline std::vector<TFunctionAt> FunctionsAt(std::vector<std::string> options,
                                            const std::vector<std::string>& addresses) {
  std::vector<std::string> arguments = {"-f", "-C", "-e", QUORVEL_PROGRAM};
  arguments.insert(arguments.begin(), options.begin(), options.end());
  arguments.insert(arguments.end(), addresses.begin(), addresses.end());
  const TRunResult resolved = RunProgram(kAddr2line, {.arguments = arguments});
  EXPECT_EQ(resolved.exitStatus, 0) << resolved.standardError;
  std::vector<TFunctionAt> functions;
  std::istringstream lines(resolved.standardOutput);
  for (TFunctionAt function;
       std::getline(lines, function.name) && std::getline(lines, function.place);) {
    functions.push_back(function);
  }
  return functions;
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

// A game of a million half-moves, two knights going out and back, and its
// report.
struct TGameAndReport {
  std::string game;
  std::string report;
};

inline TGameAndReport KnightsGame() {
  constexpr std::string_view kSquares[] = {"f3", "f6", "g1", "g8"};
  TGameAndReport knights{"[White \"Knights\"]\n\n", "White=Knights\nWhite=Knights\n"};
  for (int k = 0; k < 1'000'000; ++k) {
    if (k % 2 == 0) knights.game += std::to_string(k / 2 + 1) + ".";
    knights.game += " N";
    knights.game += kSquares[k % 4];
    if (k % 2 == 1) knights.game += ' ';
    knights.report += MoveLine(k, "N", "", "", kSquares[k % 4]);
  }
  knights.game += "1/2-1/2\n";
  knights.report += "1/2-1/2\n";
  return knights;
}

// The line of the existence check in the program's source, which the
// assertion's message names.
inline int AssertionLine() {
  std::ifstream source(QUORVEL_PROGRAM_SOURCE);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find("Assert(") != std::string::npos) return number;
  }
  ADD_FAILURE() << "no assertion in " << QUORVEL_PROGRAM_SOURCE;
  return 0;
}

// The error line of the report of a path that names no file.
inline std::string AssertionError() {
  return "EAssertionFailed: Assertion failed (quorvel.cpp, line " +
         std::to_string(AssertionLine()) + ")";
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
