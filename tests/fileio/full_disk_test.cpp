// Contents that do not fit: on a file system of 1 MiB of its own, and under
// a limit on the file size. A call that cannot store all its bytes raises
// EWriteError and leaves the file as it was where the room can be known
// beforehand; a failed append never removes what another process appended.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fileio/file_descriptor.h"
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

// Another process that appends lines of its own, as a shell's >> does:
// O_APPEND and no lock. Its line n is "other n\n", 16 bytes, so that on a
// file system of blocks of 1 KiB or more it tears none where the room runs
// out, since all other contents here come in multiples of 16 bytes too. It
// writes until it is stopped, or until a line fails.
class TLineWriter {
 public:
  static constexpr std::size_t kLineSize = 16;

  static std::string Line(std::size_t n) {
    std::string line = "other " + std::to_string(n);
    line.resize(kLineSize - 1, ' ');
    return line + '\n';
  }

  // Starts it, and returns once its first line is in the file at `path`.
  explicit TLineWriter(const std::string& path) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    const off_t start = Size(path);
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[1]);
      Write(path, ends[0]);
    }
    close(ends[0]);
    stop_ = ends[1];
    while (Size(path) == start) usleep(100);
  }
  TLineWriter(const TLineWriter&) = delete;
  TLineWriter& operator=(const TLineWriter&) = delete;
  ~TLineWriter() { Stop(); }

  void Stop() {
    if (stop_ < 0) return;
    close(stop_);
    stop_ = -1;
    waitpid(pid_, nullptr, 0);
  }

 private:
  static off_t Size(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_size : 0;
  }

  [[noreturn]] static void Write(const std::string& path, int stop) {
    const TFileDescriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    bool failed = false;
    for (std::size_t n = 0;; ++n) {
      pollfd stopped{stop, POLLIN, 0};
      if (poll(&stopped, 1, failed ? -1 : 0) != 0) std::_Exit(0);
      const std::string line = Line(n);
      failed =
          failed || write(file.Get(), line.data(), line.size()) != static_cast<ssize_t>(kLineSize);
    }
  }

  pid_t pid_ = -1;
  int stop_ = -1;
};

// Expects `contents` of the file to be `old`, then lines 0 to k of
// TLineWriter, whole and in order, and, where `tornAllowed`, among them the
// first bytes of `appended`, in pieces as the write calls took them: a torn
// append.
void ExpectOldAndOtherLines(const std::string& contents, const std::string& old,
                            const std::string& appended, bool tornAllowed) {
  ASSERT_EQ(contents.substr(0, old.size()), old);
  std::size_t lines = 0;
  std::size_t torn = 0;
  for (std::size_t at = old.size(); at < contents.size();) {
    // Appended contents are Filler of 'n', and every line begins with "o".
    if (contents[at] != 'o') {
      ASSERT_TRUE(tornAllowed) << "bytes of a failed append at " << at;
      ASSERT_LT(torn, appended.size());
      ASSERT_EQ(contents[at], appended[torn]) << "at " << at;
      ++torn;
      ++at;
      continue;
    }
    const std::string line = TLineWriter::Line(lines);
    ASSERT_EQ(contents.substr(at, line.size()), line) << "a line of the other writer is missing";
    ++lines;
    at += line.size();
  }
  EXPECT_GT(lines, 0u);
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

// The same appends beside another writer: where the file system sets the
// room aside, the append is refused before it writes.
TEST_F(SmallFileSystem, AFailedAppendKeepsWhatAnotherWriterAppends) {
  const std::string path = dir_.Path("log.txt");
  const std::string old = Filler(500'000 - 500'000 % 16, 'o');
  const std::string contents = Filler(1 << 20, 'n');
  TFile::WriteText(path, old);
  TLineWriter writer(path);
  for (int attempt = 0; attempt < 20; ++attempt) {
    EXPECT_EQ(WriteErrorNumber([&] { TFile::AppendText(path, contents); }), ENOSPC);
  }
  writer.Stop();
  ExpectOldAndOtherLines(ReadFile(path), old, contents, false);
}

// An ext2 file system of 2 MiB, which cannot set room aside (no fallocate),
// on a loop device while the test runs; it needs the privileges, a loop
// device, mkfs.ext2 and mount.
class SmallFileSystemWithoutReservations : public testing::Test {
 protected:
  void SetUp() override {
    const std::string image = dir_.Path("ext2.img");
    const std::string mountPoint = dir_.Path("mounted");
    const std::string command = "truncate -s 2M '" + image + "' && mkfs.ext2 -q -F '" + image +
                                "' && mkdir '" + mountPoint + "' && mount -o loop '" + image +
                                "' '" + mountPoint + "'";
    mounted_ = std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
    if (!mounted_) GTEST_SKIP() << "an ext2 file system on a loop device cannot be mounted here";
  }
  void TearDown() override {
    if (mounted_) umount2(Path("").c_str(), MNT_DETACH);
  }

  std::string Path(std::string_view name) const {
    return dir_.Path("mounted/" + std::string(name));
  }

  TTempDir dir_;
  bool mounted_ = false;
};

// There the append is written, fails part way, and is left torn rather than
// cut back off together with the other writer's lines after it.
TEST_F(SmallFileSystemWithoutReservations, AFailedAppendKeepsWhatAnotherWriterAppends) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string path = Path("log.txt");
    const std::string old = Filler(300'000 - 300'000 % 16, 'o');
    const std::string contents = Filler(2 << 20, 'n');
    TFile::WriteText(path, old);
    {
      TLineWriter writer(path);
      EXPECT_EQ(WriteErrorNumber([&] { TFile::AppendText(path, contents); }), ENOSPC);
    }
    ExpectOldAndOtherLines(ReadFile(path), old, contents, true);
    std::remove(path.c_str());
  }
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

// Under a file-size limit the system would take an append only in part;
// both calls are refused before any byte changes.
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

// Appends `contents` to `path` five times with files limited to `limit`
// bytes and the signal for exceeding it ignored, then ends the process,
// which the limit ends with, telling whether every append was refused with
// EFBIG.
[[noreturn]] void AppendUnderFileSizeLimit(const std::string& path, const std::string& contents,
                                           rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limits{limit, limit};
  setrlimit(RLIMIT_FSIZE, &limits);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int errorNumber = WriteErrorNumber([&] { TFile::AppendText(path, contents); });
    if (errorNumber != EFBIG) {
      std::fprintf(stderr, "error number %d\n", errorNumber);
      std::_Exit(1);
    }
  }
  std::fprintf(stderr, "all refused\n");
  std::_Exit(0);
}

// A failed append under the limit beside another writer, which has none:
// the system would take the contents up to the limit, the other writer's
// lines after them, and refuse the rest.
TEST(FileSizeLimit, AFailedAppendKeepsWhatAnotherWriterAppends) {
  TTempDir dir;
  const std::string path = dir.Path("log.txt");
  const std::string old = Filler(90'000 - 90'000 % 16, 'o');
  const std::string contents = Filler(8 << 20, 'n');
  TFile::WriteText(path, old);
  TLineWriter writer(path);
  EXPECT_EXIT(AppendUnderFileSizeLimit(path, contents, 4 << 20), testing::ExitedWithCode(0),
              "all refused\n");
  writer.Stop();
  ExpectOldAndOtherLines(ReadFile(path), old, contents, false);
}

}  // namespace

}  // namespace quorvel
