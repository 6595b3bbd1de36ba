/*
 * Runs TFile's ReadText, WriteText and AppendText on real files, FIFOs, pipes, devices and
 * terminals. Regular files are mostly prepared with WriteFile and checked with ReadFile, so that
 * TFile is measured against bytes it did not handle itself. Failures are compared by exception
 * type and exact message, or by system error number. The FIFO tests depend on the order in which
 * the two ends are opened, and the lock tests on how long the descriptor from LockExclusively
 * lives.
 */
#include "quorvel/fileio/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "fileio/file_descriptor.h"
#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/terminal.h"

namespace quorvel {

namespace {

// Whatever `descriptor` delivers within a few seconds, up to `count` bytes.
std::string Receive(int descriptor, std::size_t count) {
  std::string received;
  char chunk[4096];
  pollfd ready{descriptor, POLLIN, 0};
  // The five seconds start again before each read, so a silent descriptor ends the loop and fails
  // the caller's comparison instead of hanging the test. The count is looked at only between
  // reads, so surplus bytes that arrive together with the wanted ones stay in the result and show
  // up too.
  while (received.size() < count && poll(&ready, 1, 5000) > 0) {
    const ssize_t done = read(descriptor, chunk, sizeof chunk);
    // poll also reports a hang-up, where read gives 0; without this exit the loop would spin.
    if (done <= 0) break;
    received.append(chunk, static_cast<std::size_t>(done));
  }
  return received;
}

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never reach 256.
  // The result holds the zero byte, both line-end characters and the bytes above 127, so a cut or
  // a translation shows.
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

class FileTest : public ::testing::Test {
 protected:
  // Each test runs on a fixture of its own, so file names may repeat between tests. Path("") names
  // the folder itself, which the directory cases use.
  TTempDir dir_;
};

TEST_F(FileTest, ReadTextOfAnEmptyFileIsEmpty) {
  const std::string path = dir_.Path("empty.txt");
  WriteFile(path, "");
  EXPECT_EQ(TFile::ReadText(path), "");
}

TEST_F(FileTest, ReadTextReturnsEveryByteUnchanged) {
  const std::string path = dir_.Path("bytes.bin");
  WriteFile(path, AllBytes());
  EXPECT_EQ(TFile::ReadText(path), AllBytes());
}

// Linux lets a directory be opened for reading, so a successful open alone is not enough for
// ReadText to go on.
TEST_F(FileTest, ReadTextOfADirectoryOrAMissingPathCannotOpen) {
  struct TCase {
    std::string path;
    std::string text;
  };
  const TCase cases[] = {
      {dir_.Path(""), "Is a directory"},
      {dir_.Path("missing.txt"), "No such file or directory"},
      {dir_.Path("missing/inner.txt"), "No such file or directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectThrowMessage<EFOpenError>([&] { TFile::ReadText(c.path); },
                                    "Unable to open file \"" + c.path + "\": " + c.text);
  }
}

TEST_F(FileTest, WriteTextLeavesExactlyTheContents) {
  struct TCase {
    std::string old;
    std::string contents;
  };
  // The first two contents are shorter than the old text, so old bytes would remain at the end if
  // the file were not cut.
  const TCase cases[] = {
      {"a much longer old text\r\n", "new\r\n"},
      {"old", ""},
      {"", AllBytes()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.old);
    const std::string path = dir_.Path("written.txt");
    WriteFile(path, c.old);
    TFile::WriteText(path, c.contents);
    EXPECT_EQ(ReadFile(path), c.contents);
  }
}

TEST_F(FileTest, WriteTextIntoAMissingFolderCannotCreate) {
  const std::string path = dir_.Path("missing/new.txt");
  ExpectThrowMessage<EFCreateError>(
      [&] { TFile::WriteText(path, "x"); },
      "Unable to create file \"" + path + "\": No such file or directory");
}

TEST_F(FileTest, ReadTextReadsAPipeUntilItEnds) {
  const std::string path = dir_.Path("games.fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // More than a pipe holds at once, so the reader must keep reading.
  std::string contents;
  while (contents.size() < 300'000) contents.append(AllBytes());
  // The writer needs its own thread, since opening a FIFO normally blocks until the other end is
  // opened too. The contents are 1,172 copies of 256 bytes, 300,032 in all, while a Linux pipe
  // holds 65,536 by default.
  std::thread writer([&] { WriteFile(path, contents); });
  const std::string read = TFile::ReadText(path);
  writer.join();
  EXPECT_EQ(read, contents);
}

TEST_F(FileTest, ReadTextReadsADeviceByItsSizeOfZero) {
  // Devices that never end, and a terminal that has nothing to give.
  const TTerminal terminal = OpenTerminal();
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"),
                                  std::string("/dev/null"), terminal.path}) {
    SCOPED_TRACE(path);
    // A FIFO reports a size of zero as well, yet the test above expects all its bytes, so the size
    // alone cannot decide when to stop.
    EXPECT_EQ(TFile::ReadText(path), "");
  }
}

// Files that are not regular take the bytes as they come: nothing is cut,
// nothing is sought.
TEST_F(FileTest, WriteAndAppendReachFilesThatAreNotRegular) {
  const std::string fifo = dir_.Path("report.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A non-blocking open for reading succeeds without a writer. With this end open, WriteText finds
  // a reader at once, and the bytes stay in the FIFO between the two calls.
  const TFileDescriptor fifoReader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const TFileDescriptor pipeReader(ends[0]);
  const TFileDescriptor pipeWriter(ends[1]);
  const TTerminal terminal = OpenTerminal();
  struct TCase {
    std::string name;
    std::string path;
    int reader;  // -1: the bytes go nowhere
  };
  // Opening a pipe's entry under /proc/self/fd opens that same pipe again, which gives it a path
  // that TFile can use.
  const TCase cases[] = {
      {"null device", "/dev/null", -1},
      {"pipe", "/proc/self/fd/" + std::to_string(pipeWriter.Get()), pipeReader.Get()},
      {"FIFO with a reader", fifo, fifoReader.Get()},
      {"terminal", terminal.path, terminal.master.Get()},
  };
  const std::string contents = AllBytes();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFile::WriteText(c.path, contents);
    TFile::AppendText(c.path, "appended");
    if (c.reader >= 0) {
      // 256 bytes and the 8 of "appended" make 264, few enough to wait in the pipe until they are
      // read here, after both calls have returned.
      EXPECT_EQ(Receive(c.reader, contents.size() + 8), contents + "appended");
    }
  }
}

TEST_F(FileTest, WriteTextWaitsForAReaderOfAFifo) {
  const std::string fifo = dir_.Path("report.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto written = std::async(std::launch::async, [&] { TFile::WriteText(fifo, "1. e4 e5"); });
  // Returning with nobody reading would mean that the bytes went nowhere.
  EXPECT_EQ(written.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // This open is what lets the blocked WriteText go on.
  const TFileDescriptor reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // Waits for the write to end and rethrows anything it raised. The 8 bytes outlast the writer's
  // close because the reader is still open.
  written.get();
  EXPECT_EQ(Receive(reader.Get(), 8), "1. e4 e5");
}

TEST_F(FileTest, AFullDeviceIsAWriteError) {
  // /dev/full can be opened but refuses every write with ENOSPC, so the error comes from writing
  // and its message names no path.
  ExpectThrowMessage<EWriteError>([] { TFile::WriteText("/dev/full", "1. e4"); },
                                  "Stream write error");
  ExpectThrowMessage<EWriteError>([] { TFile::AppendText("/dev/full", "1. e4"); },
                                  "Stream write error");
}

TEST_F(FileTest, StreamErrorsCarryTheSystemErrorNumber) {
  const std::string locked = dir_.Path("locked.txt");
  WriteFile(locked, "x");
  // Must stay in scope while the cases run, as closing the descriptor gives up the lock. The lock
  // counts against TFile although both are in one process.
  const TFileDescriptor lock = LockExclusively(locked);
  ASSERT_TRUE(lock.IsOpen());
  struct TCase {
    std::string name;
    std::function<void()> call;
    int errorNumber;
  };
  const TCase cases[] = {
      {"ReadText of a missing file", [&] { TFile::ReadText(dir_.Path("missing.txt")); }, ENOENT},
      {"ReadText of a directory", [&] { TFile::ReadText(dir_.Path("")); }, EISDIR},
      {"ReadText of a locked file", [&] { TFile::ReadText(locked); }, EAGAIN},
      {"WriteText into a missing folder", [&] { TFile::WriteText(dir_.Path("no/x"), "x"); },
       ENOENT},
      {"AppendText to a directory", [&] { TFile::AppendText(dir_.Path(""), "x"); }, EISDIR},
      {"AppendText to a locked file", [&] { TFile::AppendText(locked, "x"); }, EAGAIN},
      {"WriteText to a full device", [&] { TFile::WriteText("/dev/full", "x"); }, ENOSPC},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      // Without this, a call that raises nothing would pass. The handler below takes the common
      // base class, so one table covers open, create and write errors.
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& error) {
      EXPECT_EQ(error.ErrorCode(), c.errorNumber) << error.Message();
    }
  }
}

TEST_F(FileTest, APathWithAZeroByteOpensNothing) {
  const std::string existing = dir_.Path("game.pgn");
  WriteFile(existing, "kept");
  // Taken as a C string, this path would end at the zero byte and name the existing game.pgn,
  // which WriteText would then overwrite. The messages still carry the whole path.
  const std::string path = existing + std::string(1, '\0') + ".bak";
  const std::string reason = "\": Invalid argument";
  ExpectThrowMessage<EFOpenError>([&] { TFile::ReadText(path); },
                                  "Unable to open file \"" + path + reason);
  ExpectThrowMessage<EFCreateError>([&] { TFile::WriteText(path, "x"); },
                                    "Unable to create file \"" + path + reason);
  ExpectThrowMessage<EFOpenError>([&] { TFile::AppendText(path, "x"); },
                                  "Unable to open file \"" + path + reason);
  EXPECT_EQ(ReadFile(existing), "kept");
}

TEST_F(FileTest, AppendTextCreatesAMissingFile) {
  const std::string path = dir_.Path("new.txt");
  TFile::AppendText(path, "1. e4 e5\n");
  EXPECT_EQ(ReadFile(path), "1. e4 e5\n");
}

TEST_F(FileTest, AppendTextKeepsTheOldBytesAndAddsAfterThem) {
  const std::string path = dir_.Path("old.txt");
  // The length is given because a constructor taking only the pointer would stop at the zero byte.
  // These 8 bytes and the 6 of "2. Nf3" make the 14 expected below.
  WriteFile(path, std::string("1. e4\0\r\n", 8));
  TFile::AppendText(path, "2. Nf3");
  EXPECT_EQ(ReadFile(path), std::string("1. e4\0\r\n2. Nf3", 14));
}

TEST_F(FileTest, AppendTextFollowsASymbolicLink) {
  const std::string target = dir_.Path("target.txt");
  const std::string link = dir_.Path("link.txt");
  WriteFile(target, "old ");
  std::filesystem::create_symlink(target, link);
  TFile::AppendText(link, "new");
  // Reads the target, not the link: had the link been replaced by a new file, the target would
  // still hold "old ".
  EXPECT_EQ(ReadFile(target), "old new");
}

TEST_F(FileTest, AppendTextToADirectoryCannotCreate) {
  const std::string path = dir_.Path("");
  // AppendText reports a directory as a create error, whereas ReadText reports it as an open
  // error; both carry EISDIR.
  ExpectThrowMessage<EFCreateError>([&] { TFile::AppendText(path, "x"); },
                                    "Unable to create file \"" + path + "\": Is a directory");
}

TEST_F(FileTest, AFileLockedElsewhereIsRefusedAndKeptWhole) {
  const std::string path = dir_.Path("locked.txt");
  const std::string refused = "\"" + path + "\": Try again";
  struct TCase {
    std::string name;
    // The exception type is a template argument and cannot be stored as data, so each case wraps
    // its whole expectation in a function.
    std::function<void()> expectRefused;
  };
  const TCase cases[] = {
      {"ReadText",
       [&] {
         ExpectThrowMessage<EFOpenError>([&] { TFile::ReadText(path); },
                                         "Unable to open file " + refused);
       }},
      {"WriteText",
       [&] {
         ExpectThrowMessage<EFCreateError>([&] { TFile::WriteText(path, "new"); },
                                           "Unable to create file " + refused);
       }},
      {"AppendText",
       [&] {
         ExpectThrowMessage<EFOpenError>([&] { TFile::AppendText(path, "new"); },
                                         "Unable to open file " + refused);
       }},
  };
  WriteFile(path, "old contents");
  const TFileDescriptor lock = LockExclusively(path);
  ASSERT_TRUE(lock.IsOpen());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.expectRefused();
    // WriteText passes only if it obtains the lock before it cuts the file; cutting on open would
    // leave it empty even though the call is refused.
    EXPECT_EQ(ReadFile(path), "old contents");
  }
}

TEST_F(FileTest, EveryOperationReleasesItsLock) {
  const std::string path = dir_.Path("released.txt");
  TFile::WriteText(path, "one");
  // The descriptor is a temporary and closes at the end of the statement. Kept in a variable, it
  // would make the next TFile call fail.
  EXPECT_TRUE(LockExclusively(path).IsOpen());
  TFile::AppendText(path, " two");
  EXPECT_TRUE(LockExclusively(path).IsOpen());
  EXPECT_EQ(TFile::ReadText(path), "one two");
  EXPECT_TRUE(LockExclusively(path).IsOpen());
  EXPECT_THROW(TFile::ReadText(dir_.Path("")), EFOpenError);
  // Locks the folder itself, to show that the failed ReadText above left no lock behind either.
  EXPECT_TRUE(LockExclusively(dir_.Path("")).IsOpen());
}

TEST_F(FileTest, ANewFileGetsReadAndWriteForAllLessTheUmask) {
  // The umask belongs to the whole process, so it is put back once both files exist. With 002 the
  // group keeps its write bit: 0666 less 002 is 0664, which a file created with 0644 would not
  // match.
  const mode_t previous = umask(002);
  TFile::WriteText(dir_.Path("written.txt"), "x");
  TFile::AppendText(dir_.Path("appended.txt"), "x");
  umask(previous);
  for (const char* name : {"written.txt", "appended.txt"}) {
    SCOPED_TRACE(name);
    struct stat status;
    ASSERT_EQ(stat(dir_.Path(name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0664u);
  }
}

}  // namespace

}  // namespace quorvel
