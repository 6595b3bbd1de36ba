// The error report's first address is where the error was raised: the
// function that called the raise helper, or that raised the error itself,
// never an error class's constructor or the helper; for memory that runs
// out, the program's own function that asked for it. Read with addr2line,
// which names the function that holds an address, and with -g the inlined
// function within it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/exit_status.h"
#include "fileio/file_descriptor.h"
#include "program_fixtures.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

struct TFunctions {
  std::vector<std::string> names;
  bool debugInformation = false;  // else the symbol table's
};

// The functions that hold `address` of the program, the innermost first:
// with debug information the inlined ones too, else the one the symbol
// table gives.
TFunctions FunctionsHolding(const std::string& address) {
  TFunctions functions;
  for (const TFunctionAt& function : FunctionsAt({"-i"}, {address})) {
    if (functions.names.empty()) functions.debugInformation = !function.place.starts_with("??");
    functions.names.push_back(function.name);
  }
  return functions;
}

// The first address of an error report, as addr2line takes it.
std::string FirstAddress(const TRunResult& result) {
  constexpr std::string_view kStart = "An unhandled exception occurred at $";
  EXPECT_TRUE(result.standardError.starts_with(kStart)) << result.standardError;
  if (!result.standardError.starts_with(kStart)) return "";
  return "0x" + result.standardError.substr(kStart.size(), 16);
}

bool StartsWithAny(const std::string& name, const std::vector<std::string_view>& prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// Whether `name` is where an error is made, not where it is raised.
bool IsRaiseMachinery(const std::string& name) {
  for (const std::string_view part :
       {"Error::", "Exception::", "EAssertionFailed::", "EOutOfMemory::", "::Raise",
        "quorvel::Assert(", "operator new", "TakeFrames", "TAllocationFailure"}) {
    if (name.find(part) != std::string::npos) return true;
  }
  return false;
}

class RaiseSite : public TProgramTest {
 protected:
  void SetUp() override {
    if (access(kAddr2line, X_OK) != 0) {
      GTEST_SKIP() << "addr2line is not installed";
    }
  }

  // Expects the innermost function at the report's first address to begin
  // with one of `raisers`, the raise site and the functions that hold it.
  // Where the symbol table alone names it, main is one of them too, since
  // the optimiser may have put all of the program's steps in it.
  void ExpectRaisedIn(const TRunResult& result, std::string_view errorStart,
                      std::vector<std::string_view> raisers) {
    EXPECT_EQ(result.exitStatus, kErrorStatus);
    EXPECT_NE(result.standardError.find(":\n" + std::string(errorStart)), std::string::npos)
        << result.standardError;
    const TFunctions functions = FunctionsHolding(FirstAddress(result));
    ASSERT_FALSE(functions.names.empty());
    const std::string& innermost = functions.names.front();
    EXPECT_FALSE(IsRaiseMachinery(innermost)) << innermost;
    if (!functions.debugInformation) raisers.push_back("main");
    EXPECT_TRUE(StartsWithAny(innermost, raisers)) << innermost;
  }
};

TEST_F(RaiseSite, IsTheCallerOfTheAssertion) {
  TTempDir folder;
  ExpectRaisedIn(RunQuorvel({.arguments = {folder.Path("missing.pgn")}}),
                 "EAssertionFailed: Assertion failed (quorvel.cpp, line", {"main"});
}

TEST_F(RaiseSite, IsTheCallerOfTheOpenErrorsHelper) {
  const std::string path = Fixture("program_example.pgn");
  TRunResult result;
  {
    const TFileDescriptor held = LockExclusively(path);
    ASSERT_TRUE(held.IsOpen());
    result = RunQuorvel({.arguments = {path}});
  }
  // The locked open, or the input that opens the file where the optimiser
  // puts the locked open inside it.
  ExpectRaisedIn(result, "EFOpenError: Unable to open file \"" + path + "\": Try again",
                 {"quorvel::OpenLocked(", "quorvel::(anonymous namespace)::OpenLocked(",
                  "quorvel::TFile::ReadText", "quorvel::TSource::Open("});
}

TEST_F(RaiseSite, IsTheOutputBufferForAFailedHandOver) {
  const TRunResult result =
      RunQuorvel({.arguments = {files_.CopyOf(QUORVEL_SAMPLE)}, .output = TOutput::deviceFull});
  ExpectRaisedIn(result, "EInOutError: Disk Full", {"quorvel::TOutputBuffer::"});
}

TEST_F(RaiseSite, IsTheMatcherForAnEmptyText) {
  const TRunResult result = RunQuorvel({.arguments = {Fixture("program_empty.pgn")}});
  ExpectRaisedIn(result, "ERegexError: Input string is empty", {"quorvel::"});
}

TEST_F(RaiseSite, IsTheAllocationsCallerWhenMemoryRunsOut) {
#if defined(QUORVEL_UNDER_SANITIZER)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit leaves";
#endif
  TTempDir folder;
  WriteOpenTagValue(folder.Path("value.pgn"));
  const TRunResult result = RunQuorvel(
      {.arguments = {folder.Path("value.pgn")}, .addressSpaceLimit = kManySmallGamesLimit});
  EXPECT_EQ(result.exitStatus, kErrorStatus);
  EXPECT_NE(result.standardError.find("\nEOutOfMemory: Out of memory\n"), std::string::npos)
      << result.standardError;
  // The allocation's caller, which may be the standard library's code
  // inlined in the program's own function; not main, where the error is
  // made.
  const TFunctions functions = FunctionsHolding(FirstAddress(result));
  ASSERT_FALSE(functions.names.empty());
  EXPECT_NE(functions.names.front(), "main");
  EXPECT_FALSE(IsRaiseMachinery(functions.names.front())) << functions.names.front();
  // Ours, or the standard library's for a type of ours, such as the
  // growth of a vector of games.
  bool ours = false;
  for (const std::string& function : functions.names) {
    ours = ours || function.find("quorvel::") != std::string::npos;
  }
  EXPECT_TRUE(ours) << functions.names.front();
}

}  // namespace

}  // namespace quorvel
