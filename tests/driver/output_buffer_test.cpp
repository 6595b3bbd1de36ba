#include "driver/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/hand_over_queue.h"
#include "driver/hand_overs.h"
#include "quorvel/common/exceptions.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

// What became of a run of statements: whether the buffer raised, and the
// bytes that reached the file, those handed over before a failure included.
struct TOutcome {
  bool raised = false;
  std::string handedOver;
  friend bool operator==(const TOutcome&, const TOutcome&) = default;
  friend void PrintTo(const TOutcome& outcome, std::ostream* stream) {
    *stream << (outcome.raised ? "raised, " : "not raised, ") << outcome.handedOver.size()
            << " bytes ending \""
            << outcome.handedOver.substr(outcome.handedOver.size() -
                                         std::min<std::size_t>(20, outcome.handedOver.size()))
            << "\"";
  }
};

// The fragments of one write statement, as the report writes them: one to
// four of them.
using TLine = std::vector<std::string>;

// The buffer under test, given each line as one statement.
template <THandOvers kHandOvers>
class TBufferUnderTest : public TOutputBuffer {
 public:
  explicit TBufferUnderTest(int descriptor) : TOutputBuffer(descriptor, kHandOvers) {}

  void WriteLine(const TLine& line) {
    switch (line.size()) {
      case 1:
        return Statement(line[0]);
      case 2:
        return Statement(line[0], line[1]);
      case 3:
        return Statement(line[0], line[1], line[2]);
      case 4:
        return Statement(line[0], line[1], line[2], line[3]);
    }
    throw std::logic_error("a statement of one to four fragments");
  }
};

using TAtOnceBuffer = TBufferUnderTest<THandOvers::eachAtOnce>;
using TBurstBuffer = TBufferUnderTest<THandOvers::inBursts>;
using TThreadBuffer = TBufferUnderTest<THandOvers::byThread>;

// The buffer as it hands over: each full buffer at once, in one write call;
// it is given every fragment on its own.
class TPlainBuffer {
 public:
  explicit TPlainBuffer(int descriptor) : descriptor_(descriptor) {}
  TPlainBuffer(const TPlainBuffer&) = delete;
  TPlainBuffer& operator=(const TPlainBuffer&) = delete;
  ~TPlainBuffer() { HandOver(); }

  void WriteLine(const TLine& line) {
    for (const std::string& fragment : line) Write(fragment);
  }

  void Write(std::string_view fragment) {
    bool failed = false;
    while (fragment.size() > kCapacity - used_) {
      const std::size_t head = fragment.copy(bytes_.data() + used_, kCapacity - used_);
      used_ = kCapacity;
      fragment.remove_prefix(head);
      if (!HandOver()) failed = true;
    }
    used_ += fragment.copy(bytes_.data() + used_, fragment.size());
    if (failed) throw EInOutError("Disk Full", 101);
  }
  void Finish() {
    if (!HandOver()) throw EInOutError("Disk Full", 101);
  }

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

// Writes `lines` to a descriptor made of /dev/full (every hand-over fails)
// or of a file and finishes, then points the descriptor at the file, where
// the destructor hands over what is left.
template <typename Buffer>
TOutcome WriteAndCollect(bool full, const std::vector<TLine>& lines) {
  TTempDir folder;
  const std::string path = folder.Path("out");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int descriptor = open(full ? "/dev/full" : path.c_str(), O_WRONLY);
  TOutcome outcome;
  {
    Buffer output(descriptor);
    try {
      for (const TLine& line : lines) output.WriteLine(line);
      output.Finish();
    } catch (const EInOutError&) {
      outcome.raised = true;
    }
    dup2(file, descriptor);
  }
  close(descriptor);
  close(file);
  outcome.handedOver = ReadFile(path);
  return outcome;
}

// A statement that fits is copied whole; one that does not goes fragment by
// fragment. Wherever the buffer stands when it comes, the outcome is that
// of writing its fragments one by one.
TEST(OutputBufferTest, StatementsFareAsTheirFragmentsOneByOne) {
  const std::vector<TLine> statements{
      {"7", ". "},
      {"SQUARE", "=[", "e4", "] "},
      {std::string(100, 'a'), "", std::string(60, 'b'), std::string(200, 'c')},
      {std::string(300, 'x')},
      {std::string(600, 'y'), "z"},
      {"", "", ""},
  };
  for (const bool full : {false, true}) {
    for (const TLine& statement : statements) {
      for (std::size_t used = 0; used <= 2 * TOutputBuffer::kCapacity + 1; used += 5) {
        SCOPED_TRACE(std::string(full ? "failing" : "file") + ", " + std::to_string(used) +
                     " bytes before, first fragment " + statement.front().substr(0, 8));
        const std::vector<TLine> lines{{std::string(used, '-')}, statement, {"end"}};
        const TOutcome plain = WriteAndCollect<TPlainBuffer>(full, lines);
        EXPECT_EQ(WriteAndCollect<TAtOnceBuffer>(full, lines), plain);
        EXPECT_EQ(WriteAndCollect<TBurstBuffer>(full, lines), plain);
        EXPECT_EQ(WriteAndCollect<TThreadBuffer>(full, lines), plain);
      }
    }
  }
}

// The write calls that reached a reader, each apart.
struct TWriteCalls {
  std::vector<std::size_t> sizes;
  std::string bytes;
  friend bool operator==(const TWriteCalls&, const TWriteCalls&) = default;
  friend void PrintTo(const TWriteCalls& calls, std::ostream* stream) {
    *stream << calls.sizes.size() << " write calls, " << calls.bytes.size() << " bytes";
    if (!calls.sizes.empty()) *stream << ", the last of " << calls.sizes.back();
  }
};

// Runs `write` on a descriptor whose reader keeps the write calls apart (a
// socket of records), and gives them once `write` has returned and the
// descriptor is closed.
template <typename Write>
TWriteCalls CollectWriteCalls(Write write) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  TWriteCalls calls;
  std::thread reader([&] {
    std::array<char, 2 * TOutputBuffer::kCapacity> record;
    for (ssize_t count; (count = recv(ends[0], record.data(), record.size(), 0)) > 0;) {
      calls.sizes.push_back(static_cast<std::size_t>(count));
      calls.bytes.append(record.data(), static_cast<std::size_t>(count));
    }
  });
  write(ends[1]);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  return calls;
}

// Writes `text` in statements of 1 to 40 bytes, then either finishes and
// points the descriptor at /dev/full, where whatever the destructor still
// handed over would be lost, or leaves the end to the destructor alone.
template <typename Buffer>
TWriteCalls WriteAndEnd(const std::string& text, bool finished) {
  return CollectWriteCalls([&](int descriptor) {
    Buffer output(descriptor);
    std::size_t length = 1;
    for (std::size_t at = 0; at < text.size(); at += length, length = length % 40 + 1) {
      output.WriteLine({text.substr(at, length)});
    }
    if (!finished) return;
    output.Finish();
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    dup2(full, descriptor);
    close(full);
  });
}

// Whichever way the buffers go, the end is the same: Finish hands over
// every byte, and a buffer destroyed without it makes the same write calls,
// one per full buffer and one for the rest; none is dropped, neither the
// queued buffers nor the open one.
TEST(OutputBufferTest, EndsAlikeInEveryWay) {
  constexpr std::size_t kBuffer = TOutputBuffer::kCapacity;
  const std::size_t sizes[] = {0,
                               1,
                               kBuffer - 1,
                               kBuffer,
                               kBuffer + 1,
                               THandOverQueue::kBurstBuffers * kBuffer - 1,
                               THandOverQueue::kBurstBuffers * kBuffer,
                               THandOverQueue::kBurstBuffers * kBuffer + 1,
                               (THandOverQueue::kThreadBuffers + 3) * kBuffer + 77};
  for (const std::size_t size : sizes) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('!' + i % 89);
    TWriteCalls expected{std::vector<std::size_t>(size / kBuffer, kBuffer), text};
    if (size % kBuffer != 0) expected.sizes.push_back(size % kBuffer);
    for (const bool finished : {true, false}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + (finished ? "finished" : "destroyed"));
      EXPECT_EQ(WriteAndEnd<TAtOnceBuffer>(text, finished), expected);
      EXPECT_EQ(WriteAndEnd<TBurstBuffer>(text, finished), expected);
      EXPECT_EQ(WriteAndEnd<TThreadBuffer>(text, finished), expected);
    }
  }
}

// Writes `lines` and finishes, in a child process whose files may not grow
// past `limit` bytes, so that the write calls fail from there on (the one
// that crosses it takes only part of its bytes). Gives the bytes that reached
// the file, whether an error was raised, and what the destructor hands over
// after it.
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
      output->Finish();
    } catch (const EInOutError&) {
      raised = '1';
    }
    if (write(pipeEnds[1], &raised, 1) != 1) _exit(1);
    dup2(pipeEnds[1], descriptor);
    output.reset();
    _exit(0);
  }
  close(pipeEnds[1]);
  const std::string fromChild = ReadToEnd(pipeEnds[0]);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return {!fromChild.empty() && fromChild[0] == '1',
          ReadFile(path) + "|" + (fromChild.empty() ? "" : fromChild.substr(1))};
}

// Wherever the system stops taking the report, the file, the error and
// what is left to hand over are those of handing every buffer over at its
// own time, fragment by fragment: with the writer thread's buffers far ahead
// of the failure, and with fragments longer than all of them.
TEST(OutputBufferTest, HandOversFailAsImmediateOnes) {
  constexpr std::size_t kHeld = kBufferSize * THandOverQueue::kThreadBuffers;
  constexpr std::size_t kLongFragment = 2 * kHeld + 123'457;
  std::vector<TLine> lines;
  std::size_t total = 0;
  for (int i = 0; i < 40'000; ++i) {
    TLine& line = lines.emplace_back();
    line.push_back(std::to_string(i));
    line.push_back("");
    line.push_back(std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26));
    line.push_back(std::string(static_cast<std::size_t>(i % 5), 'b'));
    if (i % 5000 == 7) lines.push_back({std::string(70'000 + i, 'L')});
    if (i % 3000 == 11) lines.push_back({std::string(300, 'M'), "m"});
    if (i == 20'000) lines.push_back({"N", std::string(kLongFragment, 'n'), "N"});
  }
  for (const TLine& line : lines) {
    for (const std::string& fragment : line) total += fragment.size();
  }
  std::vector<rlim_t> limits{0,         1,        255,       256,         257,           1000,
                             kHeld - 1, kHeld,    kHeld + 1, kHeld + 300, 2 * kHeld + 5, total - 1,
                             total,     total + 1};
  for (rlim_t limit = 211'559; limit < total; limit += 211'559) limits.push_back(limit);
  // Inside the longest fragment and right after it.
  const std::size_t longFragment = static_cast<std::size_t>(
      std::find_if(lines.begin(), lines.end(),
                   [](const TLine& line) { return line.size() == 3 && line[0] == "N"; }) -
      lines.begin());
  std::size_t before = 0;
  for (std::size_t i = 0; i < longFragment; ++i) {
    for (const std::string& fragment : lines[i]) before += fragment.size();
  }
  for (const std::size_t offset :
       {std::size_t{0}, std::size_t{1}, std::size_t{256}, kLongFragment / 2, kLongFragment,
        kLongFragment + 1, kLongFragment + 300}) {
    limits.push_back(before + offset);
  }
  for (const rlim_t limit : limits) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    const TOutcome plain = WriteWithLimit<TPlainBuffer>(lines, limit);
    EXPECT_EQ(plain.raised, limit < total);
    EXPECT_EQ(WriteWithLimit<TAtOnceBuffer>(lines, limit), plain);
    EXPECT_EQ(WriteWithLimit<TBurstBuffer>(lines, limit), plain);
    EXPECT_EQ(WriteWithLimit<TThreadBuffer>(lines, limit), plain);
  }
}

}  // namespace

}  // namespace quorvel
