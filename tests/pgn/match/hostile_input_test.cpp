// Inputs on which a backtracking search takes time quadratic in their
// length. They must come back at once; the test's timeout (see
// CMakeLists.txt) fails them otherwise.

#include <gtest/gtest.h>

#include <string>

#include "quorvel/pgn/parse_games.h"

namespace quorvel {

namespace {

TEST(ParseGamesTest, ResistsInputsThatDefeatBacktracking) {
  // Every tag pair starts a match attempt of the game search that runs
  // through all the moves to the comment.
  std::string tagsThenComment;
  for (int i = 0; i < 10'000; ++i) tagsThenComment.append("[Event \"E\"]\n");
  for (int number = 1; number <= 50'000; ++number) {
    tagsThenComment.append(std::to_string(number)).append(". e4 e5 ");
  }
  tagsThenComment.append("{no game after all} 1-0");
  EXPECT_TRUE(ParseGames(tagsThenComment).empty());

  const std::string digitsInTag = "[Event \"" + std::string(300'000, '7') + "\"]\n1. e4 *";
  const TGameList games = ParseGames(digitsInTag);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].Moves.Count(), 1u);
}

}  // namespace

}  // namespace quorvel
