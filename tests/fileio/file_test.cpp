#include "quorvel/fileio/file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "fileio/file_descriptor.h"
#include "quorvel/common/exceptions.h"
#include "test_support.h"

namespace quorvel {

namespace {

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens `path` as a new open file description and locks it exclusively; the
// result is not open when the lock is refused. flock locks belong to the
// description, so this conflicts with every other description of the file,
// in this process too.
TFileDescriptor LockThroughOwnDescription(const std::string& path) {
  TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen() || flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return TFileDescriptor(-1);
  return file;
}

// Whatever `descriptor` delivers within a few seconds, up to `count` bytes.
std::string Receive(int descriptor, std::size_t count) {
  std::string received;
  char chunk[4096];
  pollfd ready{descriptor, POLLIN, 0};
  while (received.size() < count && poll(&ready, 1, 5000) > 0) {
    const ssize_t done = read(descriptor, chunk, sizeof chunk);
    if (done <= 0) break;
    received.append(chunk, static_cast<std::size_t>(done));
  }
  return received;
}

// The other side of a pseudo-terminal in raw mode, so that the bytes pass
// unchanged.
class TTerminal {
 public:
  TTerminal()
      : master_(OpenMaster()),
        path_(ptsname(master_.Get())),
        // Held open, so that the terminal keeps its mode between the calls.
        slave_(open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    termios mode;
    if (!slave_.IsOpen() || tcgetattr(slave_.Get(), &mode) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    cfmakeraw(&mode);
    tcsetattr(slave_.Get(), TCSANOW, &mode);
  }

  const std::string& Path() const { return path_; }
  int Master() const { return master_.Get(); }

 private:
  static TFileDescriptor OpenMaster() {
    TFileDescriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.IsOpen() || grantpt(master.Get()) != 0 || unlockpt(master.Get()) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    return master;
  }

  TFileDescriptor master_;
  std::string path_;
  TFileDescriptor slave_;
};

std::string AllBytes() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

class FileTest : public ::testing::Test {
 protected:
  TTempDir dir_;
};

TEST_F(FileTest, ReadTextOfAnEmptyFileIsEmpty) {
  const std::string path = dir_.Path("empty.txt");
  WriteBytes(path, "");
  EXPECT_EQ(TFile::ReadText(path), "");
}

TEST_F(FileTest, ReadTextReturnsEveryByteUnchanged) {
  const std::string path = dir_.Path("bytes.bin");
  WriteBytes(path, AllBytes());
  EXPECT_EQ(TFile::ReadText(path), AllBytes());
}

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
  const TCase cases[] = {
      {"a much longer old text\r\n", "new\r\n"},
      {"old", ""},
      {"", AllBytes()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.old);
    const std::string path = dir_.Path("written.txt");
    WriteBytes(path, c.old);
    TFile::WriteText(path, c.contents);
    EXPECT_EQ(ReadBytes(path), c.contents);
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
  std::thread writer([&] {
    std::ofstream(path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  });
  const std::string read = TFile::ReadText(path);
  writer.join();
  EXPECT_EQ(read, contents);
}

TEST_F(FileTest, ReadTextReadsADeviceByItsSizeOfZero) {
  // Devices that never end, and a terminal that has nothing to give.
  const TTerminal terminal;
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"),
                                  std::string("/dev/null"), terminal.Path()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(TFile::ReadText(path), "");
  }
}

// Files that are not regular take the bytes as they come: nothing is cut,
// nothing is sought.
TEST_F(FileTest, WriteAndAppendReachFilesThatAreNotRegular) {
  const std::string fifo = dir_.Path("report.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const TFileDescriptor fifoReader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const TFileDescriptor pipeReader(ends[0]);
  const TFileDescriptor pipeWriter(ends[1]);
  const TTerminal terminal;
  struct TCase {
    std::string name;
    std::string path;
    int reader;  // -1: the bytes go nowhere
  };
  const TCase cases[] = {
      {"null device", "/dev/null", -1},
      {"pipe", "/proc/self/fd/" + std::to_string(pipeWriter.Get()), pipeReader.Get()},
      {"FIFO with a reader", fifo, fifoReader.Get()},
      {"terminal", terminal.Path(), terminal.Master()},
  };
  const std::string contents = AllBytes();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFile::WriteText(c.path, contents);
    TFile::AppendText(c.path, "appended");
    if (c.reader >= 0) {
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
  const TFileDescriptor reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  written.get();
  EXPECT_EQ(Receive(reader.Get(), 8), "1. e4 e5");
}

TEST_F(FileTest, AFullDeviceIsAWriteError) {
  ExpectThrowMessage<EWriteError>([] { TFile::WriteText("/dev/full", "1. e4"); },
                                  "Stream write error");
  ExpectThrowMessage<EWriteError>([] { TFile::AppendText("/dev/full", "1. e4"); },
                                  "Stream write error");
}

TEST_F(FileTest, StreamErrorsCarryTheSystemErrorNumber) {
  const std::string locked = dir_.Path("locked.txt");
  WriteBytes(locked, "x");
  const TFileDescriptor lock = LockThroughOwnDescription(locked);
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
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& error) {
      EXPECT_EQ(error.ErrorCode(), c.errorNumber) << error.Message();
    }
  }
}

TEST_F(FileTest, APathWithAZeroByteOpensNothing) {
  const std::string existing = dir_.Path("game.pgn");
  WriteBytes(existing, "kept");
  const std::string path = existing + std::string(1, '\0') + ".bak";
  const std::string reason = "\": Invalid argument";
  ExpectThrowMessage<EFOpenError>([&] { TFile::ReadText(path); },
                                  "Unable to open file \"" + path + reason);
  ExpectThrowMessage<EFCreateError>([&] { TFile::WriteText(path, "x"); },
                                    "Unable to create file \"" + path + reason);
  ExpectThrowMessage<EFOpenError>([&] { TFile::AppendText(path, "x"); },
                                  "Unable to open file \"" + path + reason);
  EXPECT_EQ(ReadBytes(existing), "kept");
}

TEST_F(FileTest, AppendTextCreatesAMissingFile) {
  const std::string path = dir_.Path("new.txt");
  TFile::AppendText(path, "1. e4 e5\n");
  EXPECT_EQ(ReadBytes(path), "1. e4 e5\n");
}

TEST_F(FileTest, AppendTextKeepsTheOldBytesAndAddsAfterThem) {
  const std::string path = dir_.Path("old.txt");
  WriteBytes(path, std::string("1. e4\0\r\n", 8));
  TFile::AppendText(path, "2. Nf3");
  EXPECT_EQ(ReadBytes(path), std::string("1. e4\0\r\n2. Nf3", 14));
}

TEST_F(FileTest, AppendTextFollowsASymbolicLink) {
  const std::string target = dir_.Path("target.txt");
  const std::string link = dir_.Path("link.txt");
  WriteBytes(target, "old ");
  std::filesystem::create_symlink(target, link);
  TFile::AppendText(link, "new");
  EXPECT_EQ(ReadBytes(target), "old new");
}

TEST_F(FileTest, AppendTextToADirectoryCannotCreate) {
  const std::string path = dir_.Path("");
  ExpectThrowMessage<EFCreateError>([&] { TFile::AppendText(path, "x"); },
                                    "Unable to create file \"" + path + "\": Is a directory");
}

TEST_F(FileTest, AFileLockedElsewhereIsRefusedAndKeptWhole) {
  const std::string path = dir_.Path("locked.txt");
  const std::string refused = "\"" + path + "\": Try again";
  struct TCase {
    std::string name;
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
  WriteBytes(path, "old contents");
  const TFileDescriptor lock = LockThroughOwnDescription(path);
  ASSERT_TRUE(lock.IsOpen());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.expectRefused();
    EXPECT_EQ(ReadBytes(path), "old contents");
  }
}

TEST_F(FileTest, EveryOperationReleasesItsLock) {
  const std::string path = dir_.Path("released.txt");
  TFile::WriteText(path, "one");
  EXPECT_TRUE(LockThroughOwnDescription(path).IsOpen());
  TFile::AppendText(path, " two");
  EXPECT_TRUE(LockThroughOwnDescription(path).IsOpen());
  EXPECT_EQ(TFile::ReadText(path), "one two");
  EXPECT_TRUE(LockThroughOwnDescription(path).IsOpen());
  EXPECT_THROW(TFile::ReadText(dir_.Path("")), EFOpenError);
  EXPECT_TRUE(LockThroughOwnDescription(dir_.Path("")).IsOpen());
}

TEST_F(FileTest, ANewFileGetsReadAndWriteForAllLessTheUmask) {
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
