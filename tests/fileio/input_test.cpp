// The sources that the reading streams from: files, pipes, FIFOs, devices,
// with the lock and the errors of ReadText.

#include "fileio/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "fileio/file_descriptor.h"
#include "input_support.h"
#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

class InputTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the fixed file names used below never meet
  // those of another test.
  TTempDir dir_;
};

// All 256 byte values are there, so a reader that stopped at a zero byte or changed bytes above
// 127 would fail. With chunks of 7, 36 reads could give 252 bytes and leave a last read of 4; 4096
// asks for more than the file holds.
TEST_F(InputTest, AFileGivesEveryByteInAnyChunks) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  const std::string path = dir_.Path("bytes.bin");
  WriteFile(path, bytes);
  for (const std::size_t chunk : {1, 3, 7, 4096}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(ReadToEnd(*OpenInput(path), chunk), bytes);
  }
}

TEST_F(InputTest, ShortTextsAreText) {
  // First bytes that are no magic number, or only part of one.
  const std::string_view cases[] = {"",
                                    "\x28",
                                    "\x28\xB5\x2F",
                                    "\x28\xB5\x2F\xFE rest",
                                    "\x1F",
                                    "\x1F\x8A",
                                    "\x50\x2A\x4D\x19",
                                    "\x60\x2A\x4D\x18",
                                    "[Event \"x\"]"};
  for (const std::string_view text : cases) {
    // PrintToString escapes the unprintable bytes, so that a failing case can be told from the
    // others in the trace.
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    const std::string path = dir_.Path("short.pgn");
    WriteFile(path, text);
    EXPECT_EQ(ReadToEnd(*OpenInput(path)), text);
    // The same text must come back through the overload that takes a descriptor, here one freshly
    // opened and so at offset 0.
    TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(ReadToEnd(*OpenInput(file.Get())), text);
  }
}

TEST_F(InputTest, ADescriptorIsReadFromItsOffset) {
  const std::string path = dir_.Path("offset.pgn");
  WriteFile(path, "skipped|read");
  TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // "skipped|" is 8 bytes long, so the next byte to read is the "r" of "read".
  ASSERT_EQ(lseek(file.Get(), 8, SEEK_SET), 8);
  EXPECT_EQ(ReadToEnd(*OpenInput(file.Get())), "read");
  // The caller's descriptor stays open.
  EXPECT_EQ(lseek(file.Get(), 0, SEEK_SET), 0);
}

TEST_F(InputTest, APipeOrAFifoIsReadUntilItEnds) {
  const std::string text = VariedText(1 << 20);
  {
    TPipe pipe;
    // The thread takes over the writing end and closes it when done, which is what lets ReadToEnd
    // see an end. The text of 1 MiB is larger than a pipe holds by default on Linux, so writing it
    // on this thread before reading would block for good.
    std::thread writer = pipe.WriteInThread(text);
    const std::string read = ReadToEnd(*OpenInput(pipe.Reading()));
    writer.join();
    EXPECT_EQ(read, text);
  }
  const std::string fifo = dir_.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO normally waits until the other side is opened too, so the two opens need two
  // threads. The lambda refers to `fifo` and `text`, which have to outlive the join below.
  std::thread writer([&] { WriteFile(fifo, text); });
  const std::string read = ReadToEnd(*OpenInput(fifo));
  writer.join();
  EXPECT_EQ(read, text);
}

// The device reports a size of 0 and so gives an empty text, although plain reads of it would
// never come to an end.
TEST_F(InputTest, ADeviceIsReadByItsSize) { EXPECT_EQ(ReadToEnd(*OpenInput("/dev/zero")), ""); }

TEST_F(InputTest, OpenFailuresAreThoseOfReadText) {
  struct TCase {
    std::string path;
    std::string text;
  };
  // The last path is built with its length, as a bare literal would stop at the zero byte and name
  // the file "a". The expected message holds all three bytes of it.
  const TCase cases[] = {
      {dir_.Path(""), "Is a directory"},
      {dir_.Path("missing.pgn"), "No such file or directory"},
      {std::string("a\0b", 3), "Invalid argument"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectThrowMessage<EFOpenError>([&] { OpenInput(c.path); },
                                    "Unable to open file \"" + c.path + "\": " + c.text);
  }
}

TEST_F(InputTest, TheLockIsHeldFromTheOpenToTheLastByte) {
  const std::string path = dir_.Path("locked.pgn");
  WriteFile(path, "some text");
  // The descriptor that LockExclusively returns is a temporary, so a probe that does get the lock
  // gives it up at the end of the expression and does not disturb the steps after it.
  const auto lockedElsewhere = [&] { return !LockExclusively(path).IsOpen(); };
  {
    const std::unique_ptr<TInput> input = OpenInput(path);
    EXPECT_TRUE(lockedElsewhere());
    // A second open in the same process is refused as well, so the lock belongs to the open input
    // and not to the process.
    ExpectThrowMessage<EFOpenError>([&] { OpenInput(path); },
                                    "Unable to open file \"" + path + "\": Try again");
    EXPECT_EQ(ReadToEnd(*input), "some text");
    // Reading to the end does not release the lock; it goes when `input` is destroyed at the end
    // of this block, as the check after the block shows.
    EXPECT_TRUE(lockedElsewhere());
  }
  EXPECT_FALSE(lockedElsewhere());
  // Held by another description of the file, the lock refuses the open.
  const TFileDescriptor holder = LockExclusively(path);
  ASSERT_TRUE(holder.IsOpen());
  ExpectThrowMessage<EFOpenError>([&] { OpenInput(path); },
                                  "Unable to open file \"" + path + "\": Try again");
}

TEST_F(InputTest, AFileThatShrinksWhileReadIsAReadErrorAfterTheBytesBeforeIt) {
  const std::string path = dir_.Path("shrinking.pgn");
  WriteFile(path, std::string(10000, 'a'));
  const std::unique_ptr<TInput> input = OpenInput(path);
  std::string head(4000, '\0');
  ASSERT_EQ(ReadFull(*input, head.data(), head.size()), head.size());
  // Of 10000 bytes, 4000 are read and 6000 remain in the file, which leaves 2000 to read before
  // the place where the file now ends too early.
  ASSERT_EQ(truncate(path.c_str(), 6000), 0);
  std::string rest(10000, '\0');
  // Exactly the 2000 bytes left are asked for. With a larger size, ReadFull would call Read again,
  // and the exception would lose the count of the bytes that did arrive.
  EXPECT_EQ(ReadFull(*input, rest.data(), 2000), 2000u);
  ExpectThrowMessage<EReadError>([&] { input->Read(rest.data(), rest.size()); },
                                 "Stream read error");
}

TEST_F(InputTest, AReadFailureIsAReadErrorWithItsNumber) {
  // A descriptor opened for writing only cannot be read.
  const std::string path = dir_.Path("write-only.pgn");
  WriteFile(path, "text");
  TFileDescriptor file(open(path.c_str(), O_WRONLY | O_CLOEXEC));
  try {
    // The first bytes are read by the open, to see how the text is stored.
    OpenInput(file.Get());
    // Reached only when OpenInput returns without throwing. The catch is written out because the
    // error's number is checked along with its message.
    ADD_FAILURE() << "no error";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), "Stream read error");
    EXPECT_EQ(error.ErrorCode(), EBADF);
  }
}

TEST_F(InputTest, InterruptEndsAReadThatWaitsForAPipe) {
  TPipe pipe;
  // More than the first bytes that tell whether the stream is compressed.
  ASSERT_TRUE(WriteAll(pipe.Writing(), "[White"));
  const std::unique_ptr<TInput> input = OpenInput(pipe.Reading());
  // The first bytes, then a wait for more that never come.
  std::future<int> reading = ReadUntilFailure(*input);
  // `pipe` still holds the writing end open, so the read can neither end nor fail by itself: a
  // future not ready after 100 ms means that the thread is waiting.
  EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  input->Interrupt();
  // ReadUntilFailure gives 0 for an ordinary end, so ECANCELED shows that the interrupt broke off
  // the wait. get() also waits for the thread's result, while `input` is still alive.
  EXPECT_EQ(reading.get(), ECANCELED);
}

}  // namespace

}  // namespace quorvel
