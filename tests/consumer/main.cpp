// Uses the installed headers and library: writes a game to a file with
// TFile, reads it back and parses it.

#include <quorvel/quorvel.h>

#include <iostream>
#include <string_view>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  constexpr std::string_view kGame = "[White \"Anna\"]\n\n1. e4 e5 2. Qh5 Nc6 1-0\n";
  quorvel::TFile::WriteText(argv[1], kGame);
  const quorvel::TGameList games = quorvel::ParseGames(quorvel::TFile::ReadText(argv[1]));
  for (const quorvel::TChessGame& game : games) {
    std::cout << game.TagPairs.Find("White") << ' ' << game.Moves.Count() << ' '
              << game.Moves[2][quorvel::groupPiece] << game.Moves[2][quorvel::groupSquare] << ' '
              << game.Termination << '\n';
    for (const std::string_view line : game.TagPairs) std::cout << line << '\n';
    for (const quorvel::TGroups& move : game.Moves) std::cout << move[quorvel::groupSquare] << ' ';
    std::cout << '\n';
  }
  return 0;
}
