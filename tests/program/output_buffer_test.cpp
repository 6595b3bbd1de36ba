#include "driver/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "test_support.h"

namespace quorvel {

namespace {

// What became of a run of pieces: whether the buffer raised, and the bytes
// that reached the file, those handed over before a failure included.
struct TOutcome {
  bool raised = false;
  std::string handedOver;
  friend bool operator==(const TOutcome&, const TOutcome&) = default;
};

// Writes `filler` and then `pieces` (one by one, or at once) to standard
// output made of /dev/full (every hand-over fails) or of a file, then points
// the descriptor at the file and hands over what is left.
TOutcome WriteAndCollect(bool full, const std::string& filler,
                         const std::vector<std::string>& pieces, bool atOnce) {
  TTempDir folder;
  const std::string path = folder.Path("out");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int descriptor = open(full ? "/dev/full" : path.c_str(), O_WRONLY);
  TOutcome outcome;
  {
    TOutputBuffer output(descriptor);
    try {
      output.Write(filler);
      if (atOnce) {
        std::string bytes;
        std::vector<std::uint16_t> ends;
        for (const std::string& piece : pieces) {
          bytes += piece;
          ends.push_back(static_cast<std::uint16_t>(bytes.size()));
        }
        output.WritePieces(bytes, ends);
      } else {
        for (const std::string& piece : pieces) output.Write(piece);
      }
      output.Flush();
    } catch (const EInOutError&) {
      outcome.raised = true;
    }
    dup2(file, descriptor);
    output.FlushQuietly();
  }
  close(descriptor);
  close(file);
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  outcome.handedOver = contents.str();
  return outcome;
}

TEST(OutputBufferTest, PiecesAtOnceFareAsPiecesOneByOne) {
  const std::vector<std::vector<std::string>> lines{
      {"7", ". ", "PIECE", "=[", "", "] ", "SQUARE", "=[", "e4", "] ", "\n"},
      {std::string(100, 'a'), "", std::string(60, 'b'), std::string(200, 'c'), "d"},
      {std::string(300, 'x')},
      {"", "", ""},
  };
  for (const bool full : {false, true}) {
    for (const auto& pieces : lines) {
      for (std::size_t used = 0; used <= TOutputBuffer::kCapacity; used += 7) {
        SCOPED_TRACE(std::string(full ? "failing" : "file") + ", " + std::to_string(used) +
                     " bytes buffered, first piece " + pieces.front().substr(0, 8));
        const std::string filler(used, '-');
        EXPECT_EQ(WriteAndCollect(full, filler, pieces, true),
                  WriteAndCollect(full, filler, pieces, false));
      }
    }
  }
}

// A run of pieces, as the report writes a move line.
using TLine = std::vector<std::string>;

// The buffer under test, given each line as the report gives it: a single
// piece as it is, else whole when it fits and as pieces at once when not.
class TStagedBuffer : public TOutputBuffer {
 public:
  using TOutputBuffer::TOutputBuffer;

  void WriteLine(const TLine& line) {
    if (line.size() == 1) {
      Write(line.front());
      return;
    }
    std::string bytes;
    std::vector<std::uint16_t> ends;
    for (const std::string& piece : line) {
      bytes += piece;
      ends.push_back(static_cast<std::uint16_t>(bytes.size()));
    }
    if (Fits(bytes.size())) {
      Write(bytes);
    } else {
      WritePieces(bytes, ends);
    }
  }
};

// The buffer as it hands over: each full buffer at once, in one write call;
// it is given every piece on its own.
class TPlainBuffer {
 public:
  explicit TPlainBuffer(int descriptor) : descriptor_(descriptor) {}

  void WriteLine(const TLine& line) {
    for (const std::string& piece : line) Write(piece);
  }

  void Write(std::string_view piece) {
    bool failed = false;
    while (piece.size() > kCapacity - used_) {
      const std::size_t head = piece.copy(bytes_.data() + used_, kCapacity - used_);
      used_ = kCapacity;
      piece.remove_prefix(head);
      if (!HandOver()) failed = true;
    }
    used_ += piece.copy(bytes_.data() + used_, piece.size());
    if (failed) throw EInOutError("Disk Full", 101);
  }
  void Flush() {
    if (!HandOver()) throw EInOutError("Disk Full", 101);
  }
  void FlushQuietly() { HandOver(); }

 private:
  static constexpr std::size_t kCapacity = TOutputBuffer::kCapacity;

  bool HandOver() {
    const std::size_t count = used_;
    used_ = 0;
    return count == 0 || write(descriptor_, bytes_.data(), count) == static_cast<ssize_t>(count);
  }

  int descriptor_;
  std::size_t used_ = 0;
  std::array<char, kCapacity> bytes_;
};

// Writes `pieces` and flushes, in a child process whose files may not grow
// past `limit` bytes, so that the write calls fail from there on (the one
// that crosses it takes only part of its bytes). Gives the bytes that reached
// the file, whether an error was raised, and what the quiet flush after it
// hands over.
template <typename Buffer>
TOutcome WriteWithLimit(const std::vector<TLine>& lines, rlim_t limit) {
  TTempDir folder;
  const std::string path = folder.Path("out");
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const rlimit fileSize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    signal(SIGXFSZ, SIG_IGN);
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char raised = '0';
    auto output = std::make_unique<Buffer>(descriptor);
    try {
      for (const TLine& line : lines) output->WriteLine(line);
      output->Flush();
    } catch (const EInOutError&) {
      raised = '1';
    }
    if (write(pipeEnds[1], &raised, 1) != 1) _exit(1);
    dup2(pipeEnds[1], descriptor);
    output->FlushQuietly();
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string fromChild;
  std::array<char, 4096> chunk;
  for (ssize_t count; (count = read(pipeEnds[0], chunk.data(), chunk.size())) > 0;) {
    fromChild.append(chunk.data(), static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return {!fromChild.empty() && fromChild[0] == '1',
          contents.str() + "|" + (fromChild.empty() ? "" : fromChild.substr(1))};
}

// Full buffers wait in the stage and go out in bursts; wherever the system
// stops taking them, the file, the error and what is left to hand over are
// those of handing every buffer over at once, piece by piece.
TEST(OutputBufferTest, StagedHandOversFailAsImmediateOnes) {
  std::vector<TLine> lines;
  std::size_t total = 0;
  for (int i = 0; i < 3000; ++i) {
    TLine& line = lines.emplace_back();
    line.push_back(std::to_string(i));
    line.push_back("");
    line.push_back(std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26));
    line.push_back(std::string(static_cast<std::size_t>(i % 5), 'b'));
    if (i % 500 == 7) lines.push_back({std::string(70'000 + i, 'L')});
    if (i % 300 == 11) lines.push_back({std::string(300, 'M'), "m"});
  }
  for (const TLine& line : lines) {
    for (const std::string& piece : line) total += piece.size();
  }
  constexpr std::size_t kStage = TOutputBuffer::kCapacity * TOutputBuffer::kStagedBuffers;
  std::vector<rlim_t> limits{0,
                             1,
                             255,
                             256,
                             257,
                             1000,
                             kStage - 1,
                             kStage,
                             kStage + 1,
                             kStage + 300,
                             2 * kStage + 5,
                             total - 1,
                             total,
                             total + 1};
  for (rlim_t limit = 3 * kStage; limit < total; limit += 28'657) limits.push_back(limit);
  for (const rlim_t limit : limits) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    const TOutcome staged = WriteWithLimit<TStagedBuffer>(lines, limit);
    EXPECT_EQ(staged.raised, limit < total);
    EXPECT_EQ(staged, WriteWithLimit<TPlainBuffer>(lines, limit));
  }
}

}  // namespace

}  // namespace quorvel
