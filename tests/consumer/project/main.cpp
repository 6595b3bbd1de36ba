// A user's program: writes a game to a file with TFile, reads it back and
// parses it, streams it with ReadGames, then reads a file that is not there.

#include <quorvel/quorvel.h>

#include <cerrno>
#include <iostream>
#include <string_view>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  quorvel::TFile::WriteText(argv[1], "[White \"Anna\"]\n\n1. e4 e5 2. Qh5 Nc6 1-0\n");
  const quorvel::TGameList games = quorvel::ParseGames(quorvel::TFile::ReadText(argv[1]));
  for (const quorvel::TChessGame& game : games) {
    std::cout << game.TagPairs.Find("White") << ' ' << game.Moves.Count() << ' ' << game.Termination
              << '\n';
    for (std::string_view line : game.TagPairs) std::cout << line << '\n';
    for (const quorvel::TGroups& move : game.Moves) std::cout << move[quorvel::groupSquare] << ' ';
    std::cout << '\n';
  }
  for (const quorvel::TChessGame& game : quorvel::ReadGames(argv[1])) {
    std::cout << game.TagPairs.Find("White") << ' ' << game.Moves.Count() << ' ' << game.Termination
              << '\n';
  }
  try {
    std::cout << quorvel::TFile::ReadText("/nonexistent/x");
  } catch (const quorvel::EFOpenError& e) {
    std::cout << (e.ErrorCode() == ENOENT ? "ENOENT" : "another error") << '\n';
  }
  std::cout << QUORVEL_VERSION << '\n';
  return 0;
}
