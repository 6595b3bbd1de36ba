// Several processes write, append to and read one file at once. The lock
// makes every call either whole or refused: no bytes of a completed call are
// lost or torn, and a refused call changes nothing.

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

#include "common/exceptions.h"
#include "fileio/file.h"
#include "test_support.h"

namespace quorvel {

namespace {

constexpr int kProcesses = 6;
constexpr int kCallsPerProcess = 40;
constexpr std::size_t kRecordSize = 128 * 1024;

// A record is "<id>:" and filler up to kRecordSize bytes, ending in a line
// feed; the filler depends on the id, so that a record cut short or mixed
// with another is seen.
std::string Record(int id) {
  std::string record = std::to_string(id) + ":";
  const char filler = static_cast<char>('a' + id % 26);
  record.append(kRecordSize - record.size() - 1, filler);
  record.push_back('\n');
  return record;
}

int RecordId(int process, int call) { return process * kCallsPerProcess + call; }

// The ids of the whole records that `contents` consists of; nothing when it
// is not a sequence of whole records.
std::optional<std::vector<int>> SplitRecords(std::string_view contents) {
  std::vector<int> ids;
  while (!contents.empty()) {
    const auto colon = contents.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 6) return std::nullopt;
    int id = 0;
    for (const char digit : contents.substr(0, colon)) {
      if (digit < '0' || digit > '9') return std::nullopt;
      id = id * 10 + (digit - '0');
    }
    if (contents.substr(0, kRecordSize) != Record(id)) return std::nullopt;
    ids.push_back(id);
    contents.remove_prefix(kRecordSize);
  }
  return ids;
}

// How each call ended, in memory shared with the processes.
enum class TOutcome : std::uint8_t { pending, completed, refused, failed };

class TOutcomes {
 public:
  TOutcomes()
      : outcomes_(static_cast<TOutcome*>(
            mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
    if (outcomes_ == MAP_FAILED) throw std::runtime_error("mmap failed");
  }
  ~TOutcomes() { munmap(outcomes_, kSize); }
  TOutcomes(const TOutcomes&) = delete;
  TOutcomes& operator=(const TOutcomes&) = delete;

  TOutcome& operator[](int id) { return outcomes_[id]; }

 private:
  static constexpr std::size_t kSize = kProcesses * kCallsPerProcess;
  TOutcome* outcomes_;
};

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

// The calls of one process, once `startGate` has been closed by the parent.
// Only _exit leaves it: the child must not run the parent's test teardown.
[[noreturn]] void RunProcess(int process, TPlan plan, int initialId, const std::string& path,
                             int startGate, TOutcomes& outcomes) {
  char ignored;
  while (read(startGate, &ignored, 1) < 0 && errno == EINTR) {
  }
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
  _exit(0);
}

class ContentionTest : public testing::Test {
 protected:
  // Runs kProcesses processes at once, each following `plan`, on a file that
  // starts with the record `initialId`, and returns the file's final
  // contents.
  std::string RunProcesses(TPlan plan) {
    TFile::WriteText(path_, Record(kInitialId));
    // The processes start together, when the gate's writing end closes.
    int gate[2];
    if (pipe(gate) != 0) throw std::runtime_error("pipe failed");
    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
      const pid_t child = fork();
      if (child < 0) throw std::runtime_error("fork failed");
      if (child == 0) {
        close(gate[1]);
        RunProcess(process, plan, kInitialId, path_, gate[0], outcomes_);
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (const pid_t child : children) {
      int status = 0;
      EXPECT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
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
  TOutcomes outcomes_;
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

}  // namespace

}  // namespace quorvel
