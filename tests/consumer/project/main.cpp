// A user's program: writes a game to a file with TFile, reads it back and
// parses it, streams it with ReadGames, plain and gzip-compressed, then reads
// a file that is not there.

#include <quorvel/quorvel.h>

#include <cerrno>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The same game as gzip writes it.
constexpr unsigned char kCompressedGame[] = {
    0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x8B, 0x0E, 0xCF, 0xC8, 0x2C,
    0x49, 0x55, 0x50, 0x72, 0xCC, 0xCB, 0x4B, 0x54, 0x8A, 0xE5, 0xE2, 0x32, 0xD4, 0x53, 0x48,
    0x35, 0x51, 0x48, 0x35, 0x55, 0x30, 0xD2, 0x53, 0x08, 0xCC, 0x30, 0x55, 0xF0, 0x4B, 0x36,
    0x53, 0x30, 0xD4, 0x35, 0xE0, 0x02, 0x00, 0x14, 0xC4, 0x07, 0x3F, 0x28, 0x00, 0x00, 0x00};

}  // namespace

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
  const std::string compressed = std::string(argv[1]) + ".gz";
  quorvel::TFile::WriteText(compressed,
                            std::string(std::begin(kCompressedGame), std::end(kCompressedGame)));
  for (const quorvel::TChessGame& game : quorvel::ReadGames(compressed)) {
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
