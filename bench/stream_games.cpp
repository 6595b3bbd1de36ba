// stream_games: the library's streaming reader alone. Walks the games of
// INPUT with ReadGames, or with --whole those of ParseGames on its whole
// text, and prints how many games, tag lines and moves they hold, so that
// scale.sh can compare a large input's counts with those of its parts and
// measure the library's memory and time without the report.
//
//   stream_games [--whole] INPUT

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string_view>

#include "quorvel/common/exceptions.h"
#include "quorvel/fileio/file.h"
#include "quorvel/pgn/pgn.h"

namespace {

struct TCounts {
  std::size_t games = 0;
  std::size_t tagLines = 0;
  std::size_t moves = 0;

  void Add(const quorvel::TChessGame& game) {
    ++games;
    tagLines += game.TagPairs.Count();
    moves += game.Moves.Count();
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool whole = argc == 3 && std::string_view(argv[1]) == "--whole";
  if (argc != 2 && !whole) {
    std::fprintf(stderr, "usage: stream_games [--whole] INPUT\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  try {
    TCounts counts;
    if (whole) {
      for (const quorvel::TChessGame& game : quorvel::ParseGames(quorvel::TFile::ReadText(path))) {
        counts.Add(game);
      }
    } else {
      for (const quorvel::TChessGame& game : quorvel::ReadGames(path)) counts.Add(game);
    }
    std::printf("games %zu tag lines %zu moves %zu\n", counts.games, counts.tagLines, counts.moves);
    return 0;
  } catch (const quorvel::Exception& error) {
    const std::string_view name = error.ClassName();
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  return 1;
}
