/*
 * Flattens parsed games into strings: DescribeGames takes each game through DescribeGame, which
 * lists the tag lines, then a DescribeMove line per move, then the termination.
 */
#include "support/describe_games.h"

namespace quorvel {

std::vector<std::string> DescribeTags(const TTagLines& tags) { return {tags.begin(), tags.end()}; }

std::string DescribeMove(const TGroups& move) {
  std::string line;
  // Empty before the first component and a bar afterwards, so an empty component still shows, as
  // in "d7||+".
  const char* separator = "";
  for (const std::string_view component : move.Components()) {
    line.append(separator).append(component);
    separator = "|";
  }
  return line;
}

TGameLines DescribeGame(const TChessGame& game) {
  TGameLines lines = DescribeTags(game.TagPairs);
  for (const TGroups& move : game.Moves) lines.push_back(DescribeMove(move));
  lines.emplace_back(game.Termination);
  return lines;
}

std::vector<TGameLines> DescribeGames(const TGameList& games) {
  std::vector<TGameLines> described;
  for (const TChessGame& game : games) described.push_back(DescribeGame(game));
  return described;
}

}  // namespace quorvel
