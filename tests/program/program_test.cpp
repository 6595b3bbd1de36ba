// Runs the built program as a user would and checks its whole standard
// output, standard error and exit status.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program_fixtures.h"
#include "support/error_report.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

// The tests put private files in place, describe a run in a TRun, start the program with
// RunQuorvel and pass the result to a check. ExpectReport is for runs that must succeed,
// ExpectError for runs that must fail before they print anything; where the output is refused or a
// signal ends the run, the tests check the error report or the signal directly. Input comes from
// the fixture's private copies or from a local TTempDir, because the program locks the file it
// reads.
void ExpectError(const TRunResult& result, std::string_view error) {
  EXPECT_EQ(result.standardOutput, "");
  ExpectErrorReport(result, error);
}

// The comparison is exact, so an empty report is a real expectation, and a stray message on
// standard error fails a run whose report is right.
void ExpectReport(const TRunResult& result, const std::string& report) {
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, report);
}

// Adds nothing to TProgramTest but the suite's name; googletest builds a new object for each test,
// so no two tests share a folder of copies.
class Program : public TProgramTest {};

struct TReportCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string report;
};

TEST_F(Program, PrintsTheReportOfEveryGame) {
  // A game's report opens with a White line, left empty when the game has no such tag, and the
  // tags follow it. With both spellings present, the opening line carries Anna, the value listed
  // under white, and not Bob. Moves are numbered by half-move from 0.
  const TReportCase cases[] = {
      {"example", {Fixture("program_example.pgn")}, kExampleReport},
      {"extra arguments ignored",
       {Fixture("program_example.pgn"), "missing.pgn", "--help"},
       kExampleReport},
      {"file without games", {Fixture("program_no_games.pgn")}, ""},
      {"game without a White tag",
       {Fixture("program_no_white_tag.pgn")},
       "White=\nBlack=Ben\nEvent=Blindfold\n" + MoveLine(0, "", "", "", "d4") +
           MoveLine(1, "", "", "", "d5") + "1/2-1/2\n"},
      {"White and white tags",
       {Fixture("program_white_and_white.pgn")},
       "White=Anna\nwhite=Anna\nWhite=Bob\n" + MoveLine(0, "", "", "", "e4") + "*\n"},
      {"twelve half-moves",
       {Fixture("program_twelve_half_moves.pgn")},
       "White=\nEvent=Ruy Lopez\n" + MoveLine(0, "", "", "", "e4") + MoveLine(1, "", "", "", "e5") +
           MoveLine(2, "N", "", "", "f3") + MoveLine(3, "N", "", "", "c6") +
           MoveLine(4, "B", "", "", "b5") + MoveLine(5, "", "", "", "a6") +
           MoveLine(6, "B", "", "", "a4") + MoveLine(7, "N", "", "", "f6") +
           MoveLine(8, "", "", "", "O-O") + MoveLine(9, "B", "", "", "e7") +
           MoveLine(10, "R", "", "", "e1") + MoveLine(11, "", "", "", "b5") + "*\n"},
  };
  for (const TReportCase& reportCase : cases) {
    SCOPED_TRACE(reportCase.name);
    ExpectReport(RunQuorvel({.arguments = reportCase.arguments}), reportCase.report);
  }
}

TEST_F(Program, FollowsASymbolicLinkToTheFile) {
  TTempDir folder;
  // The link leads to the private copy, so the program's lock on the file behind it cannot meet
  // another test.
  std::filesystem::create_symlink(Fixture("program_example.pgn"), folder.Path("link.pgn"));
  ExpectReport(RunQuorvel({.arguments = {folder.Path("link.pgn")}}), kExampleReport);
}

TEST_F(Program, ReadsSamplePgnWithoutAPath) {
  TTempDir folder;
  // Written anew rather than copied with CopyOf, which keeps the source's file name: the program
  // looks for the name sample.pgn.
  WriteFile(folder.Path("sample.pgn"), ReadFile(Fixture("program_example.pgn")));
  // An empty first argument counts as no path, and the argument after it is not tried instead:
  // other.pgn does not exist here, so using it would end in an error.
  const std::vector<std::string> argumentLists[] = {{}, {""}, {"", "other.pgn"}};
  for (const std::vector<std::string>& arguments : argumentLists) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ExpectReport(RunQuorvel({.arguments = arguments, .workingDirectory = folder.Path("")}),
                 kExampleReport);
  }
}

TEST_F(Program, AssertsThatThePathNamesAFile) {
  TTempDir folder;
  std::filesystem::create_directory(folder.Path("folder.pgn"));
  std::filesystem::create_symlink(folder.Path("folder.pgn"), folder.Path("to-folder.pgn"));
  // Nothing creates gone.pgn, so it serves both as the link's lost target and as the missing path
  // below.
  std::filesystem::create_symlink(folder.Path("gone.pgn"), folder.Path("dangling.pgn"));
  const struct {
    const char* name;
    TRun run;
  } cases[] = {
      {"directory", {.arguments = {folder.Path("folder.pgn")}}},
      {"missing path", {.arguments = {folder.Path("gone.pgn")}}},
      {"link to a directory", {.arguments = {folder.Path("to-folder.pgn")}}},
      {"dangling link", {.arguments = {folder.Path("dangling.pgn")}}},
      {"no sample.pgn in the working directory", {.workingDirectory = folder.Path("")}},
  };
  for (const auto& assertionCase : cases) {
    SCOPED_TRACE(assertionCase.name);
    // The expected line number is looked up in the program's source as the first line that
    // contains "Assert(", so the check may move, but no earlier line may contain that text.
    ExpectError(RunQuorvel(assertionCase.run), AssertionError());
  }
}

// The report's addresses are offsets into the modules that hold them, so
// that addr2line resolves the program's own frames. The check's error is
// raised in Assert, which the optimiser may have put inside main.
TEST_F(Program, ErrorAddressesNameTheProgramsFunctions) {
  if (access(kAddr2line, X_OK) != 0) GTEST_SKIP() << "addr2line is not installed";
  TTempDir folder;
  const TRunResult result = RunQuorvel({.arguments = {folder.Path("missing.pgn")}});
  ExpectError(result, AssertionError());
  std::vector<std::string> addresses;
  std::istringstream report(result.standardError);
  for (std::string line; std::getline(report, line);) {
    // Drops the two spaces and the dollar sign: "  $0000000000401A2C" becomes
    // "0x0000000000401A2C".
    if (line.starts_with("  $")) addresses.push_back("0x" + line.substr(3));
  }
  // Stops here on too few addresses: the raise site needs at least one caller after it, and
  // addr2line given no address would wait for some on its standard input.
  ASSERT_GT(addresses.size(), 1u) << result.standardError;
  std::vector<std::string> functions;
  for (const TFunctionAt& function : FunctionsAt({}, addresses)) functions.push_back(function.name);
  // Without "-i" each address gives one function, so functions[0] belongs to the first address
  // listed.
  ASSERT_EQ(functions.size(), addresses.size());
  // Assert, or in an unoptimised build the error's inherited constructor.
  EXPECT_TRUE(functions[0] == "main" || functions[0].starts_with("quorvel::Assert(") ||
              functions[0].starts_with("quorvel::EAssertionFailed::"))
      << functions[0];
  // Looks through all the frames, because main may be the raise site itself or a caller further
  // up.
  EXPECT_NE(std::find(functions.begin(), functions.end(), "main"), functions.end())
      << testing::PrintToString(functions);
}

TEST_F(Program, ReportsAnEmptyFile) {
  // An empty file passes the existence check and fails later, in the matching, while a file with
  // text but no games gives an empty report and status 0.
  ExpectError(RunQuorvel({.arguments = {Fixture("program_empty.pgn")}}),
              "ERegexError: Input string is empty");
}

TEST_F(Program, ReportsAFileLockedByAnotherProcess) {
  const std::string path = Fixture("program_example.pgn");
  // The descriptor must stay in scope until the program has ended, since closing it gives up the
  // lock. "Try again" is the system's text for EAGAIN, the answer to a lock that is taken.
  const TFileDescriptor lock = LockExclusively(path);
  ASSERT_TRUE(lock.IsOpen());
  ExpectError(RunQuorvel({.arguments = {path}}),
              "EFOpenError: Unable to open file \"" + path + "\": Try again");
}

// A file four times the address space that the program may use: read a
// window at a time, it gets its report; only a single match attempt that
// runs on through it, a tag value of a gigabyte, needs that memory.
TEST_F(Program, ReadsAFileLargerThanItsAddressSpaceLimit) {
#if defined(QUORVEL_UNDER_SANITIZER)
  GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#endif
  // 1024 MiB of file against 192 MiB of address space.
  constexpr std::uintmax_t kSize = kOpenTagValueSize;
  constexpr rlim_t kLimit = kManySmallGamesLimit;
  TTempDir folder;
  const std::string game = "[a \"b\"] 1. e4 *\n";
  const std::string report =
      "White=\na=b\n0. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e4] PROMOTION=[] CHECK=[] "
      "\n*\n";
  // Zero bytes, held by no block of the disk, between a game at each end.
  const std::string games = folder.Path("games.pgn");
  WriteFile(games, game);
  // Leaves room for the second game: its 16 bytes, appended next, bring the file to exactly kSize.
  std::filesystem::resize_file(games, kSize - game.size());
  // Append mode keeps what is there, where a plain output stream would truncate it; the temporary
  // stream closes at the end of the statement, before the program opens the file.
  std::ofstream(games, std::ios::binary | std::ios::app) << game;
  ExpectReport(RunQuorvel({.arguments = {games}, .addressSpaceLimit = kLimit}), report + report);

  const std::string value = folder.Path("value.pgn");
  WriteOpenTagValue(value);
  // The very first match attempt runs out of memory, so standard output must still be empty.
  ExpectError(RunQuorvel({.arguments = {value}, .addressSpaceLimit = kLimit}),
              "EOutOfMemory: Out of memory");
}

TEST_F(Program, ReportsOutputThatTheSystemRefuses) {
  // The two report sizes fail at different points. The example's seven move lines take 76 bytes or
  // more each, at least 532 in all, so the 256-byte buffer is handed over while the report is
  // still being written.
  const struct {
    const char* name;
    TRun run;
  } cases[] = {
      // The whole report fits the buffer: only the last hand-over fails.
      {"small report to /dev/full",
       {.arguments = {Fixture("program_small_report.pgn")}, .output = TOutput::deviceFull}},
      {"large report to /dev/full",
       {.arguments = {Fixture("program_example.pgn")}, .output = TOutput::deviceFull}},
      {"small report to a closed pipe, broken-pipe signal ignored",
       {.arguments = {Fixture("program_small_report.pgn")},
        .output = TOutput::closedPipe,
        .ignoreBrokenPipe = true}},
      {"large report to a closed pipe, broken-pipe signal ignored",
       {.arguments = {Fixture("program_example.pgn")},
        .output = TOutput::closedPipe,
        .ignoreBrokenPipe = true}},
  };
  for (const auto& refusedCase : cases) {
    SCOPED_TRACE(refusedCase.name);
    // A full device and a broken pipe give the same message, although the system's error codes
    // differ.
    ExpectErrorReport(RunQuorvel(refusedCase.run), "EInOutError: Disk Full");
  }
}

TEST_F(Program, EndsByTheBrokenPipeSignalWhenItsDispositionIsTheDefault) {
  const TRunResult result =
      RunQuorvel({.arguments = {Fixture("program_example.pgn")}, .output = TOutput::closedPipe});
  // The signal ends the program inside its write, so no error report can follow.
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.standardError, "");
}

TEST_F(Program, ReportsTheSampleGames) {
  const TRunResult result = RunQuorvel({.arguments = {files_.CopyOf(QUORVEL_SAMPLE)}});
  ASSERT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  std::istringstream report(result.standardOutput);
  std::vector<std::string> whiteLines;
  std::vector<std::string> terminations;
  int moveLines = 0;
  bool gameStarts = true;
  for (std::string line; std::getline(report, line);) {
    if (gameStarts) whiteLines.push_back(line);
    // Only a whole line ends a game, so the tag line "Result=1-0" does not. The flag is set after
    // the opening line is recorded, and so marks the next line as the start of a game.
    gameStarts = line == "1-0" || line == "0-1" || line == "1/2-1/2" || line == "*";
    if (gameStarts) terminations.push_back(line);
    if (line.find(". PIECE=[") != std::string::npos) ++moveLines;
  }
  EXPECT_EQ(whiteLines, (std::vector<std::string>{"White=Anderssen, Adolf", "White=Morphy, Paul",
                                                  "White=Lasker, Edward", "White=Spassky, Boris",
                                                  "White=Larsen, Bent"}));
  EXPECT_EQ(terminations, (std::vector<std::string>{"1-0", "1-0", "1-0", "1-0", "0-1"}));
  // The half-moves of the five games in order, 192 in all.
  EXPECT_EQ(moveLines, 45 + 33 + 35 + 45 + 34);
  // The closing bracket matters: "SQUARE=[O-O]" is not found in "SQUARE=[O-O-O]", so each side of
  // castling needs a line of its own.
  for (const char* feature :
       {"SQUARE=[O-O]", "SQUARE=[O-O-O]", "PROMOTION=[=Q]", "DISAMBIGUATION=[d] CAPTURE=[x]",
        "DISAMBIGUATION=[b]", "CHECK=[+]", "CHECK=[#]"}) {
    EXPECT_NE(result.standardOutput.find(feature), std::string::npos) << feature;
  }
}

}  // namespace

}  // namespace quorvel
