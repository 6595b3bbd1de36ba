// A file of one 100 MB line without a line feed: a game whose first tag value
// fills nearly all of it. Slow, so it runs under the CTest label "slow".

#include <gtest/gtest.h>
#include <cstddef>
#include <string>

#include "program_fixtures.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

TEST(LongLine, ReadsAGameOnOneHundredMegabyteLine) {
  constexpr std::size_t kLineSize = std::size_t{100} << 20;
  // Move numbers and file-rank pairs that never make a move: no space
  // follows them.
  const std::string piece = "ab1. ";
  std::string value;
  value.reserve(kLineSize);
  while (value.size() + piece.size() <= kLineSize) value += piece;
  TTempDir folder;
  const std::string path = folder.Path("long_line.pgn");
  WriteFile(path, "[Event \"" + value + "\"] [White \"Anna\"] 1. e4 e5 1-0");

  const TRunResult result = RunQuorvel({.arguments = {path}});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  const std::string report =
      "White=Anna\nEvent=" + value +
      "\nWhite=Anna\n"
      "0. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e4] PROMOTION=[] CHECK=[] \n"
      "1. PIECE=[] DISAMBIGUATION=[] CAPTURE=[] SQUARE=[e5] PROMOTION=[] CHECK=[] \n"
      "1-0\n";
  // Compared whole, but not printed whole when it differs.
  EXPECT_EQ(result.standardOutput.size(), report.size());
  EXPECT_TRUE(result.standardOutput == report);
}

}  // namespace

}  // namespace quorvel
