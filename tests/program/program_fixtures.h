#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "test_support.h"

namespace quorvel {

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
  std::string Fixture(std::string_view name) const {
    return CopyOf(std::filesystem::path(QUORVEL_TEST_DATA) / name);
  }

 private:
  TTempDir folder_;
};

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
