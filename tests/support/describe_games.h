#pragma once

#include <string>
#include <vector>

#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// Games as lines, so that a test compares them whole and a failure shows the
// line where they part: per game its tag lines in list order, one line per
// move with its six components joined by "|" ("N|b|x|d7||+"), and its
// termination marker.
using TGameLines = std::vector<std::string>;

std::vector<std::string> DescribeTags(const TTagLines& tags);
std::string DescribeMove(const TGroups& move);
TGameLines DescribeGame(const TChessGame& game);
std::vector<TGameLines> DescribeGames(const TGameList& games);

}  // namespace quorvel
