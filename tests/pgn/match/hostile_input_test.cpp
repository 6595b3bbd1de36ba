// Inputs on which a backtracking search, or a search that scans again what
// an earlier one scanned, takes time quadratic in their length: seconds to
// minutes, where the reader takes milliseconds.
// Each must come back within a generous limit, which the test keeps itself
// by running the input in a child process first; the test's CTest timeout
// (see CMakeLists.txt) bounds it as well.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "quorvel/pgn/parse_games.h"
#include "support/describe_games.h"
#include "support/tag_pair_chains.h"

namespace quorvel {

namespace {

constexpr auto kLimit = std::chrono::seconds(5);

// Whether ParseGames(text) returns within kLimit, run in a child process,
// which is killed when it does not.
bool ParsesInTime(const std::string& text) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ParseGames(text);
    std::_Exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}

TEST(ParseGamesTest, ResistsInputsThatDefeatBacktracking) {
  // Every tag pair starts a match attempt of the game search that runs
  // through all the moves to the comment.
  std::string tagsThenComment;
  for (int i = 0; i < 10'000; ++i) tagsThenComment.append("[Event \"E\"]\n");
  for (int number = 1; number <= 50'000; ++number) {
    tagsThenComment.append(std::to_string(number)).append(". e4 e5 ");
  }
  tagsThenComment.append("{no game after all} 1-0");
  ASSERT_TRUE(ParsesInTime(tagsThenComment)) << "more than " << kLimit.count() << " s";
  EXPECT_TRUE(ParseGames(tagsThenComment).empty());

  const std::string digitsInTag = "[Event \"" + std::string(300'000, '7') + "\"]\n1. e4 *";
  ASSERT_TRUE(ParsesInTime(digitsInTag)) << "more than " << kLimit.count() << " s";
  const TGameList games = ParseGames(digitsInTag);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].Moves.Count(), 1u);
}

// The processor time of the whole process so far, every thread's: unlike
// the clock on the wall, it does not count the time that a loaded machine
// leaves the process waiting.
std::chrono::nanoseconds ProcessorTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class TagPairChainTest : public testing::TestWithParam<TTagPairChain> {};

// At 5,000 units the text of the first chain is 130 KB, on which a search
// that scanned the rest of the chain again for each game took 1.5 s, and 64
// times that at eight times the size. The larger text must come back within
// the limit and hold its games, one a unit, each the same; read at once and
// on one thread, it must take well under 32 times as long as the smaller.
TEST_P(TagPairChainTest, TakesTimeLinearInTheText) {
  constexpr std::size_t kUnits = 5'000;
  const std::string small = ChainText(GetParam(), kUnits);
  const std::string large = ChainText(GetParam(), 8 * kUnits);
  ASSERT_TRUE(ParsesInTime(large)) << "more than " << kLimit.count() << " s";
  for (const std::size_t threads : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "threads " << threads);
    const auto start = ProcessorTime();
    const std::size_t smallGames = ParseGames(small, {.threads = threads}).size();
    const auto middle = ProcessorTime();
    const TGameList games = ParseGames(large, {.threads = threads});
    const auto end = ProcessorTime();
    EXPECT_EQ(smallGames, kUnits);
    ASSERT_EQ(games.size(), 8 * kUnits);
    const TGameLines first = DescribeGame(games[0]);
    for (const TChessGame& game : games) ASSERT_EQ(DescribeGame(game), first);
    EXPECT_LT(end - middle, 32 * (middle - start) + std::chrono::milliseconds(200));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TagPairChainTest, testing::ValuesIn(kTagPairChains),
                         [](const testing::TestParamInfo<TTagPairChain>& info) {
                           std::string name;
                           for (const char c : std::string_view(info.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace

}  // namespace quorvel
