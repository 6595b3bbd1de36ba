// Contents that do not fit: on a file system of 1 MiB of its own, and under
// a limit on the file size. A call that cannot store all its bytes raises
// EWriteError and leaves the file as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "quorvel/common/exceptions.h"
#include "quorvel/fileio/file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

// `size` bytes of `letter`, a line feed after every 63.
std::string Filler(std::size_t size, char letter) {
  std::string text(size, letter);
  for (std::size_t at = 63; at < size; at += 64) text[at] = '\n';
  return text;
}

// Calls `call` and returns the system error number of the EWriteError it
// raises, with the exact message; -1 when it raises none.
template <typename Call>
int WriteErrorNumber(Call&& call) {
  try {
    call();
  } catch (const EWriteError& error) {
    EXPECT_EQ(error.Message(), "Stream write error");
    return error.ErrorCode();
  }
  return -1;
}

// A tmpfs of 1 MiB mounted on a fresh folder while the test runs; mounting
// needs privileges that a test may not have.
class SmallFileSystem : public testing::Test {
 protected:
  void SetUp() override {
    mounted_ = mount("tmpfs", dir_.Path("").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
    if (!mounted_) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  }
  void TearDown() override {
    if (mounted_) umount2(dir_.Path("").c_str(), MNT_DETACH);
  }

  TTempDir dir_;
  bool mounted_ = false;
};

TEST_F(SmallFileSystem, ContentsThatDoNotFitLeaveTheFileAsItWas) {
  enum TCall { write, append };
  struct TCase {
    const char* name;
    std::size_t oldSize;
    TCall call;
    std::size_t newSize;
    bool fits;
  };
  const TCase cases[] = {
      {"WriteText of 2 MB over 96,000 bytes", 96'000, write, 2'000'000, false},
      {"AppendText of 1 MB onto 500,000 bytes", 500'000, append, 1'000'000, false},
      // The file's own blocks count: old and new contents need not fit at once.
      {"WriteText of 900,000 bytes over 500,000", 500'000, write, 900'000, true},
      {"WriteText of 100,000 bytes over 500,000", 500'000, write, 100'000, true},
      {"AppendText of 400,000 bytes onto 500,000", 500'000, append, 400'000, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.Path("games.pgn");
    const std::string old = Filler(c.oldSize, 'o');
    const std::string contents = Filler(c.newSize, 'n');
    TFile::WriteText(path, old);
    const auto call = [&] {
      if (c.call == write) TFile::WriteText(path, contents);
      if (c.call == append) TFile::AppendText(path, contents);
    };
    if (c.fits) {
      call();
      EXPECT_EQ(ReadFile(path), c.call == write ? contents : old + contents);
    } else {
      EXPECT_EQ(WriteErrorNumber(call), ENOSPC);
      EXPECT_EQ(ReadFile(path), old);
    }
    std::remove(path.c_str());
  }
}

TEST_F(SmallFileSystem, AFullFileSystemStillTakesContentsThatNeedNoMoreRoom) {
  const std::string path = dir_.Path("games.pgn");
  const std::string old = Filler(300'000, 'o');
  TFile::WriteText(path, old);
  // Filled to the last block.
  const std::string rest = dir_.Path("rest.bin");
  while (WriteErrorNumber([&] { TFile::AppendText(rest, std::string(4096, 'r')); }) == -1) {
  }
  EXPECT_EQ(WriteErrorNumber([&] { TFile::AppendText(path, std::string(5000, 'n')); }), ENOSPC);
  EXPECT_EQ(ReadFile(path), old);
  const std::string shorter = Filler(200'000, 'n');
  TFile::WriteText(path, shorter);
  EXPECT_EQ(ReadFile(path), shorter);
}

constexpr rlim_t kFileSizeLimit = 100'000;

// Runs `call` with files limited to kFileSizeLimit bytes and the signal for
// exceeding it ignored, and ends the process, which the limit ends with,
// after telling on standard error what `call` raised.
[[noreturn]] void ReportUnderFileSizeLimit(const std::function<void()>& call) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{kFileSizeLimit, kFileSizeLimit};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::fprintf(stderr, "error number %d\n", WriteErrorNumber(call));
  std::_Exit(0);
}

// Under a file-size limit the system takes an append only in part: what
// it took is cut off again. A write beyond the limit is refused before any
// byte changes.
TEST(FileSizeLimit, ContentsBeyondTheLimitLeaveTheFileAsItWas) {
  TTempDir dir;
  const std::string path = dir.Path("games.pgn");
  const std::string old = Filler(90'000, 'o');
  struct TCase {
    const char* name;
    void (*call)(const std::string& path, const std::string& contents);
    std::size_t newSize;
  };
  const TCase cases[] = {
      {"AppendText", [](const std::string& p, const std::string& c) { TFile::AppendText(p, c); },
       20'000},
      {"WriteText", [](const std::string& p, const std::string& c) { TFile::WriteText(p, c); },
       200'000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFile::WriteText(path, old);
    EXPECT_EXIT(ReportUnderFileSizeLimit([&] { c.call(path, Filler(c.newSize, 'n')); }),
                testing::ExitedWithCode(0), "error number " + std::to_string(EFBIG) + "\n");
    EXPECT_EQ(ReadFile(path), old);
  }
}

}  // namespace

}  // namespace quorvel
