// Compressed inputs: zstd and gzip streams, known by their first bytes, give
// the text they hold; truncated or corrupt ones raise EReadError after the
// text before the fault, and never end as if they were whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "compressed_text.h"
#include "fileio/file_descriptor.h"
#include "fileio/input.h"
#include "input_support.h"
#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

const std::string kGame = "[White \"Anna\"]\n\n1. e4 e5 2. Qh5 Nc6 1-0\n";

struct TCase {
  std::string name;
  std::string stream;
  std::string text;
};

// Whole streams and the text each holds.
std::vector<TCase> WholeStreams() {
  const std::string large = VariedText(5 << 20);
  const std::string third = large.substr(0, large.size() / 3);
  return {
      {"zstd frame", ZstdFrame(kGame), kGame},
      {"zstd frame without its size", ZstdFrame(kGame, false), kGame},
      {"zstd frames as zstd -T0 writes",
       ZstdFrame(third) + ZstdFrame(large.substr(third.size(), third.size()), false) +
           ZstdFrame(large.substr(2 * third.size())),
       large},
      {"zstd skippable frame first", SkippableFrame("metadata", 0xA) + ZstdFrame(kGame), kGame},
      {"zstd skippable frames between",
       ZstdFrame("ab") + SkippableFrame("") + SkippableFrame("x", 0xF) + ZstdFrame("cd"), "abcd"},
      {"zstd empty frame", ZstdFrame(""), ""},
      {"zstd skippable frame alone", SkippableFrame("nothing"), ""},
      {"zstd empty frames", ZstdFrame("") + ZstdFrame("", false), ""},
      {"gzip member", GzipMember(kGame), kGame},
      {"gzip members as cat a.gz b.gz gives",
       GzipMember(third) + GzipMember(large.substr(third.size())), large},
      {"gzip empty member", GzipMember(""), ""},
      {"gzip empty members around text", GzipMember("") + GzipMember(kGame) + GzipMember(""),
       kGame},
  };
}

// The text that `input` gives until it raises EReadError, which it must.
std::string ReadUntilError(TInput& input, std::size_t chunk = 4096) {
  std::string text;
  std::string buffer(chunk, '\0');
  try {
    while (const std::size_t done = input.Read(buffer.data(), buffer.size())) {
      text.append(buffer.data(), done);
    }
    ADD_FAILURE() << "ended without an error after " << text.size() << " bytes";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), "Stream read error");
    // Raised again, not taken for an end.
    ExpectThrowMessage<EReadError>([&] { input.Read(buffer.data(), buffer.size()); },
                                   "Stream read error");
  }
  return text;
}

class CompressedInputTest : public ::testing::Test {
 protected:
  std::string Stored(std::string_view bytes) {
    const std::string path = dir_.Path("stream");
    WriteFile(path, bytes);
    return path;
  }

  TTempDir dir_;
};

TEST_F(CompressedInputTest, AWholeStreamGivesItsTextFromAFileADescriptorAndAPipe) {
  for (const TCase& c : WholeStreams()) {
    SCOPED_TRACE(c.name);
    const std::string path = Stored(c.stream);
    for (const std::size_t chunk : {1000, 1 << 16, 3 << 20}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(ReadToEnd(*OpenInput(path), chunk), c.text);
    }
    TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(ReadToEnd(*OpenInput(file.Get())), c.text);
    TPipe pipe;
    std::thread writer = pipe.WriteInThread(c.stream);
    EXPECT_EQ(ReadToEnd(*OpenInput(pipe.Reading())), c.text);
    writer.join();
  }
}

TEST_F(CompressedInputTest, AStreamCutShortIsAReadErrorAfterTheTextBeforeTheCut) {
  const std::string text = VariedText(300000);
  const std::string streams[] = {ZstdFrame(text), ZstdFrame(text, false), GzipMember(text),
                                 SkippableFrame("metadata") + ZstdFrame(text)};
  for (const std::string& stream : streams) {
    // Every cut that leaves the magic number, and so the stream, recognised.
    for (std::size_t cut = 4; cut < stream.size(); cut += 1 + cut / 3) {
      SCOPED_TRACE(cut);
      const std::unique_ptr<TInput> input = OpenInput(Stored(stream.substr(0, cut)));
      const std::string read = ReadUntilError(*input);
      EXPECT_EQ(read, text.substr(0, read.size()));
    }
    // Cut just before the end: the checksum or the trailer is missing.
    const std::unique_ptr<TInput> input = OpenInput(Stored(stream.substr(0, stream.size() - 1)));
    EXPECT_EQ(ReadUntilError(*input), text.substr(0, text.size()));
  }
  // A gzip stream of its two identification bytes alone.
  ReadUntilError(*OpenInput(Stored("\x1F\x8B")));
}

TEST_F(CompressedInputTest, ACorruptStreamIsAReadError) {
  const std::string text = VariedText(200000);
  const auto flipped = [](std::string stream, std::size_t at) {
    stream[at] = static_cast<char>(stream[at] ^ 0x5A);
    return stream;
  };
  const std::string zstd = ZstdFrame(text);
  const std::string gzip = GzipMember(text);
  struct TFault {
    std::string name;
    std::string stream;
  };
  const TFault cases[] = {
      {"zstd frame header", flipped(zstd, 4)},
      {"zstd data", flipped(zstd, zstd.size() / 2)},
      {"zstd checksum", flipped(zstd, zstd.size() - 1)},
      {"zstd and bytes that are no frame", zstd + "[Event"},
      {"zstd and a gzip member", zstd + GzipMember(text)},
      {"gzip header", flipped(gzip, 2)},
      {"gzip data", flipped(gzip, gzip.size() / 2)},
      {"gzip crc", flipped(gzip, gzip.size() - 6)},
      {"gzip length", flipped(gzip, gzip.size() - 1)},
      {"gzip and bytes that are no member", gzip + "[Event"},
      {"gzip and zero bytes", gzip + std::string(8, '\0')},
      {"gzip and a zstd frame", gzip + ZstdFrame(text)},
  };
  for (const TFault& c : cases) {
    SCOPED_TRACE(c.name);
    // What comes before the error may differ from the text: some faults show
    // only in the checksum or the trailer.
    ReadUntilError(*OpenInput(Stored(c.stream)));
  }
}

TEST_F(CompressedInputTest, AStreamThatStopsInAPipeIsAReadErrorAfterItsText) {
  const std::string text = VariedText(3 << 20);
  for (const std::string& stream : {ZstdFrame(text, false), GzipMember(text)}) {
    TPipe pipe;
    std::thread writer = pipe.WriteInThread(stream.substr(0, stream.size() * 9 / 10));
    const std::unique_ptr<TInput> input = OpenInput(pipe.Reading());
    const std::string read = ReadUntilError(*input);
    writer.join();
    EXPECT_GT(read.size(), text.size() / 2);
    EXPECT_EQ(read, text.substr(0, read.size()));
  }
}

TEST_F(CompressedInputTest, TheLockIsHeldUntilTheInputIsDestroyed) {
  const std::string path = Stored(ZstdFrame(VariedText(4 << 20)));
  const auto lockedElsewhere = [&] { return !LockExclusively(path).IsOpen(); };
  {
    const std::unique_ptr<TInput> input = OpenInput(path);
    std::string head(1000, '\0');
    ASSERT_EQ(ReadFull(*input, head.data(), head.size()), head.size());
    EXPECT_TRUE(lockedElsewhere());
    ExpectThrowMessage<EFOpenError>([&] { OpenInput(path); },
                                    "Unable to open file \"" + path + "\": Try again");
    ReadToEnd(*input);
    EXPECT_TRUE(lockedElsewhere());
  }
  EXPECT_FALSE(lockedElsewhere());
}

TEST_F(CompressedInputTest, AnInputLeftInTheMiddleOfAPipeIsDestroyedAtOnce) {
  // The decompressing thread waits for bytes that never come, or for room
  // that the reader never makes.
  for (const std::string& stream :
       {ZstdFrame(VariedText(20 << 20), false), GzipMember(VariedText(20 << 20))}) {
    TPipe pipe;
    ASSERT_TRUE(WriteAll(pipe.Writing(), stream.substr(0, 1000)));
    std::future<void> destroyed = std::async(std::launch::async, [&] {
      const std::unique_ptr<TInput> input = OpenInput(pipe.Reading());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    destroyed.get();
    TPipe full;
    std::thread writer = full.WriteInThread(stream);
    {
      const std::unique_ptr<TInput> input = OpenInput(full.Reading());
      char byte;
      ASSERT_EQ(input->Read(&byte, 1), 1u);
    }
    // The writer stops at the closed pipe.
    full.CloseReading();
    writer.join();
  }
}

// The threads of this process.
std::size_t ThreadCount() {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                    std::filesystem::directory_iterator()));
}

TEST_F(CompressedInputTest, DecompressionRunsOnAThreadOfItsOwn) {
  // More than the hand-off holds, so that the thread waits for room while
  // it is counted.
  const std::string text = VariedText(8 << 20);
  for (const std::string& stream : {ZstdFrame(text), GzipMember(text)}) {
    auto input = OpenInput(Stored(stream));
    const std::size_t open = ThreadCount();
    input.reset();
    // Counted after the first input: a sanitizer may start a thread of its
    // own with the first thread of the process.
    const std::size_t destroyed = ThreadCount();
    EXPECT_EQ(open, destroyed + 1);
    const std::unique_ptr<TInput> plain = OpenInput(Stored(text));
    EXPECT_EQ(ThreadCount(), destroyed);
  }
}

TEST_F(CompressedInputTest, InterruptEndsAReadThatWaitsForCompressedBytes) {
  TPipe pipe;
  const std::string stream = GzipMember(kGame);
  ASSERT_TRUE(WriteAll(pipe.Writing(), stream.substr(0, 10)));
  const std::unique_ptr<TInput> input = OpenInput(pipe.Reading());
  std::future<int> reading = ReadUntilFailure(*input);
  EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  input->Interrupt();
  EXPECT_EQ(reading.get(), ECANCELED);
}

}  // namespace

}  // namespace quorvel
