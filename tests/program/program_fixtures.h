#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "test_support.h"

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
