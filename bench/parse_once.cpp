// parse_once: reads a file whole and finds its games once, with one thread,
// so that an instruction counter sees the reader's work on it and little
// else. Prints the number of games, which must not be optimised away.
//
//   parse_once [--standard] INPUT
//
// --standard reads in the standard notation instead of the patterns.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "quorvel/fileio/file.h"
#include "quorvel/pgn/pgn.h"

namespace quorvel {

// Not inlined, so that the counter can count this call alone: ParseGames
// itself may be inlined here, as the build optimises across files.
[[gnu::noinline]] TGameList ParseOnce(std::string_view text, TNotation notation) {
  return ParseGames(text, {.threads = 1, .notation = notation});
}

}  // namespace quorvel

int main(int argc, char* argv[]) {
  try {
    const bool standard = argc == 3 && std::string_view(argv[1]) == "--standard";
    if (argc != 2 && !standard) {
      std::fprintf(stderr, "usage: %s [--standard] INPUT\n", argv[0]);
      return 2;
    }
    const std::string text = quorvel::TFile::ReadText(argv[argc - 1]);
    const quorvel::TGameList games = quorvel::ParseOnce(
        text, standard ? quorvel::TNotation::standard : quorvel::TNotation::patterns);
    std::printf("%zu games\n", games.size());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "parse_once: %s\n", error.what());
    return 1;
  }
}
