// Several processes write, append to and read one file at once. The lock
// makes every call either whole or refused: no bytes of a completed call are
// lost or torn, and a refused call changes nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_descriptor.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/fileio/file.h"
#include "support/temp_dir.h"

namespace quorvel {

namespace {

constexpr int kProcesses = 6;
constexpr int kCallsPerProcess = 40;
constexpr std::size_t kRecordSize = 128 * 1024;

// A record is "<id>:" and filler up to `size` bytes, ending in a line feed;
// the filler depends on the id, so that a record cut short or mixed with
// another is seen.
std::string Record(int id, std::size_t size = kRecordSize) {
  std::string record = std::to_string(id) + ":";
  const char filler = static_cast<char>('a' + id % 26);
  record.append(size - record.size() - 1, filler);
  record.push_back('\n');
  return record;
}

int RecordId(int process, int call) { return process * kCallsPerProcess + call; }

// The ids of the whole records that `contents` consists of; nothing when it
// is not a sequence of whole records.
std::optional<std::vector<int>> SplitRecords(std::string_view contents,
                                             std::size_t size = kRecordSize) {
  std::vector<int> ids;
  while (!contents.empty()) {
    const auto colon = contents.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 6) return std::nullopt;
    int id = 0;
    for (const char digit : contents.substr(0, colon)) {
      if (digit < '0' || digit > '9') return std::nullopt;
      id = id * 10 + (digit - '0');
    }
    if (contents.substr(0, size) != Record(id, size)) return std::nullopt;
    ids.push_back(id);
    contents.remove_prefix(size);
  }
  return ids;
}

// How each call ended, in memory shared with the processes.
enum class TOutcome : std::uint8_t { pending, completed, refused, failed };

// `count` objects of type T in memory shared with the processes forked
// after it was made.
template <typename T>
class TShared {
 public:
  explicit TShared(std::size_t count = 1) : size_(count * sizeof(T)) {
    void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
    objects_ = static_cast<T*>(memory);
  }
  ~TShared() { munmap(objects_, size_); }
  TShared(const TShared&) = delete;
  TShared& operator=(const TShared&) = delete;

  T& operator[](std::size_t index) { return objects_[index]; }
  T* Get() { return objects_; }

 private:
  std::size_t size_;
  T* objects_;
};

using TOutcomes = TShared<TOutcome>;

enum class TCall { write, append, read };

// What process `process` does in each of its calls.
using TPlan = TCall (*)(int process);

TCall CallOf(TPlan plan, int id) { return plan(id / kCallsPerProcess); }

// Whether `ids` is what the file may hold: the record it started with or the
// record of a write, then records of appends, none twice.
bool IsPossibleState(const std::vector<int>& ids, TPlan plan, int initialId) {
  if (ids.empty()) return false;
  if (ids.front() != initialId && CallOf(plan, ids.front()) != TCall::write) return false;
  std::vector<bool> seen(initialId + 1, false);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] > initialId || seen[ids[i]]) return false;
    seen[ids[i]] = true;
    if (i > 0 && CallOf(plan, ids[i]) != TCall::append) return false;
  }
  return true;
}

// Runs `call` and tells how it ended; a refusal must be the lock's, with its
// exact message.
template <typename Error>
TOutcome Attempt(const std::function<void()>& call, const std::string& refusal) {
  try {
    call();
    return TOutcome::completed;
  } catch (const Error& error) {
    return error.Message() == refusal ? TOutcome::refused : TOutcome::failed;
  } catch (...) {
    return TOutcome::failed;
  }
}

// Starts `count` processes that run `body` with their number once the
// parent has let them go all together, and waits until all have ended.
// Only _exit leaves a process: it must not run the parent's test teardown.
template <typename Body>
void RunTogether(int count, Body body) {
  int gate[2];
  if (pipe(gate) != 0) throw std::runtime_error("pipe failed");
  std::vector<pid_t> children;
  for (int process = 0; process < count; ++process) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      close(gate[1]);
      char ignored;
      while (read(gate[0], &ignored, 1) < 0 && errno == EINTR) {
      }
      _exit(body(process) ? 0 : 1);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);
  for (const pid_t child : children) {
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << child;
  }
}

// The calls of one process, their outcomes recorded in `outcomes`.
void RunCalls(int process, TPlan plan, int initialId, const std::string& path,
              TOutcomes& outcomes) {
  for (int call = 0; call < kCallsPerProcess; ++call) {
    const int id = RecordId(process, call);
    TOutcome outcome = TOutcome::failed;
    switch (plan(process)) {
      case TCall::write:
        outcome = Attempt<EFCreateError>([&] { TFile::WriteText(path, Record(id)); },
                                         "Unable to create file \"" + path + "\": Try again");
        break;
      case TCall::append:
        outcome = Attempt<EFOpenError>([&] { TFile::AppendText(path, Record(id)); },
                                       "Unable to open file \"" + path + "\": Try again");
        break;
      case TCall::read: {
        std::string contents;
        outcome = Attempt<EFOpenError>([&] { contents = TFile::ReadText(path); },
                                       "Unable to open file \"" + path + "\": Try again");
        if (outcome == TOutcome::completed) {
          const auto ids = SplitRecords(contents);
          if (!ids || !IsPossibleState(*ids, plan, initialId)) outcome = TOutcome::failed;
        }
        break;
      }
    }
    outcomes[id] = outcome;
  }
}

class ContentionTest : public testing::Test {
 protected:
  // Runs kProcesses processes at once, each following `plan`, on a file that
  // starts with the record `initialId`, and returns the file's final
  // contents.
  std::string RunProcesses(TPlan plan) {
    TFile::WriteText(path_, Record(kInitialId));
    RunTogether(kProcesses, [&](int process) {
      RunCalls(process, plan, kInitialId, path_, outcomes_);
      return true;
    });
    int refused = 0;
    for (int id = 0; id < kProcesses * kCallsPerProcess; ++id) {
      EXPECT_TRUE(outcomes_[id] == TOutcome::completed || outcomes_[id] == TOutcome::refused)
          << "call " << id;
      if (outcomes_[id] == TOutcome::refused) ++refused;
    }
    // How much contention there was; it varies from run to run.
    RecordProperty("refused_calls", refused);
    return TFile::ReadText(path_);
  }

  bool Completed(int id) { return outcomes_[id] == TOutcome::completed; }

  // Beyond the ids of the calls.
  static constexpr int kInitialId = kProcesses * kCallsPerProcess;

  TTempDir dir_;
  const std::string path_ = dir_.Path("contended.txt");
  TOutcomes outcomes_{kProcesses * kCallsPerProcess};
};

TEST_F(ContentionTest, AppendsThatCompleteAreAllThereWhole) {
  const TPlan plan = [](int) { return TCall::append; };
  const auto ids = SplitRecords(RunProcesses(plan));
  ASSERT_TRUE(ids) << "torn records";
  EXPECT_TRUE(IsPossibleState(*ids, plan, kInitialId));
  EXPECT_EQ(ids->front(), kInitialId);
  std::vector<int> expected(kInitialId + 1, 0);
  for (int id = 0; id < kInitialId; ++id) expected[id] = Completed(id) ? 1 : 0;
  expected[kInitialId] = 1;
  std::vector<int> found(expected.size(), 0);
  for (const int id : *ids) ++found.at(id);
  EXPECT_EQ(found, expected);
}

TEST_F(ContentionTest, WritesAppendsAndReadsLeaveWholeRecords) {
  // Two processes write, two append and two read.
  const TPlan plan = [](int process) {
    return process % 3 == 0 ? TCall::write : process % 3 == 1 ? TCall::append : TCall::read;
  };
  const auto ids = SplitRecords(RunProcesses(plan));
  ASSERT_TRUE(ids) << "torn records";
  EXPECT_TRUE(IsPossibleState(*ids, plan, kInitialId));
  // What the file starts with is the last write of one of the writers, or
  // what it held before when none completed.
  std::vector<int> lastWrites;
  for (int process = 0; process < kProcesses; ++process) {
    for (int call = kCallsPerProcess - 1; call >= 0 && plan(process) == TCall::write; --call) {
      if (Completed(RecordId(process, call))) {
        lastWrites.push_back(RecordId(process, call));
        break;
      }
    }
  }
  if (lastWrites.empty()) lastWrites.push_back(kInitialId);
  EXPECT_NE(std::find(lastWrites.begin(), lastWrites.end(), ids->front()), lastWrites.end())
      << "the file starts with record " << ids->front();
  // A refused write leaves the file as it was, and a refused append adds
  // nothing.
  for (const int id : *ids) {
    EXPECT_TRUE(id == kInitialId || Completed(id)) << "record " << id << " of a refused call";
  }
}

// Makes the processes that share it wait for each other at each round.
class TBarrier {
 public:
  explicit TBarrier(unsigned count) {
    pthread_barrierattr_t shared;
    pthread_barrierattr_init(&shared);
    pthread_barrierattr_setpshared(&shared, PTHREAD_PROCESS_SHARED);
    pthread_barrier_init(barrier_.Get(), &shared, count);
    pthread_barrierattr_destroy(&shared);
  }
  ~TBarrier() { pthread_barrier_destroy(barrier_.Get()); }
  TBarrier(const TBarrier&) = delete;
  TBarrier& operator=(const TBarrier&) = delete;

  void Wait() { pthread_barrier_wait(barrier_.Get()); }

 private:
  TShared<pthread_barrier_t> barrier_;
};

TEST(AppendContention, AppendsToAFileNotYetThereAreAllKept) {
  // Each round, all processes append at once to a path that names no file
  // yet, so that several find it missing and create it.
  constexpr int kAppenders = 20;
  constexpr int kRounds = 100;
  constexpr std::size_t kSize = 64;
  TTempDir dir;
  const auto path = [&](int round) { return dir.Path("round" + std::to_string(round) + ".txt"); };
  TOutcomes outcomes(kAppenders * kRounds);
  TBarrier barrier(kAppenders);
  RunTogether(kAppenders, [&](int process) {
    for (int round = 0; round < kRounds; ++round) {
      barrier.Wait();
      const int id = round * kAppenders + process;
      const std::string target = path(round);
      // Which refusal depends on whether the file was there yet.
      try {
        TFile::AppendText(target, Record(id, kSize));
        outcomes[id] = TOutcome::completed;
      } catch (const EStreamError& error) {
        const bool refused =
            error.Message() == "Unable to open file \"" + target + "\": Try again" ||
            error.Message() == "Unable to create file \"" + target + "\": Try again";
        outcomes[id] = refused ? TOutcome::refused : TOutcome::failed;
      }
    }
    return true;
  });
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<int> completed;
    for (int id = round * kAppenders; id < (round + 1) * kAppenders; ++id) {
      EXPECT_TRUE(outcomes[id] == TOutcome::completed || outcomes[id] == TOutcome::refused);
      if (outcomes[id] == TOutcome::completed) completed.push_back(id);
    }
    auto ids = SplitRecords(TFile::ReadText(path(round)), kSize);
    ASSERT_TRUE(ids) << "torn records";
    std::sort(ids->begin(), ids->end());
    EXPECT_EQ(*ids, completed) << completed.size() << " calls completed, the file holds "
                               << ids->size() << " records";
  }
}

TEST(AppendContention, AppendsBesideWritersWithoutALockKeepEveryLine) {
  // A shell's >> takes no lock; its writes land at the end as AppendText's
  // do, and neither may overwrite the other's.
  constexpr int kWritersWithoutLock = 3;
  constexpr int kLines = 3000;
  constexpr std::size_t kSize = 32;
  TTempDir dir;
  const std::string path = dir.Path("log.txt");
  TFile::WriteText(path, "");
  RunTogether(1 + kWritersWithoutLock, [&](int process) {
    if (process == 0) {
      for (int line = 0; line < kLines; ++line) TFile::AppendText(path, Record(line, kSize));
      return true;
    }
    const TFileDescriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    for (int line = 0; line < kLines; ++line) {
      const std::string record = Record(process * kLines + line, kSize);
      if (write(file.Get(), record.data(), record.size()) != static_cast<ssize_t>(kSize)) {
        return false;
      }
    }
    return true;
  });
  auto ids = SplitRecords(TFile::ReadText(path), kSize);
  ASSERT_TRUE(ids) << "torn lines";
  std::sort(ids->begin(), ids->end());
  std::vector<int> expected((1 + kWritersWithoutLock) * kLines);
  for (std::size_t id = 0; id < expected.size(); ++id) expected[id] = static_cast<int>(id);
  EXPECT_EQ(ids->size(), expected.size());
  EXPECT_EQ(*ids, expected);
}

}  // namespace

}  // namespace quorvel
