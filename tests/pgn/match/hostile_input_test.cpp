// Inputs on which a backtracking search takes time quadratic in their
// length: seconds to minutes, where the linear engine takes milliseconds.
// Each must come back within a generous limit, which the test keeps itself
// by running the input in a child process first; the test's CTest timeout
// (see CMakeLists.txt) bounds it as well.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "quorvel/pgn/parse_games.h"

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

}  // namespace

}  // namespace quorvel
