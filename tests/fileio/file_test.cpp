#include "fileio/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "common/exceptions.h"
#include "fileio/file_descriptor.h"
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
