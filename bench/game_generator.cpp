/*
 * Makes up games as text from one stream of random numbers, tags first and then the moves. No
 * board is kept, so moves have the right form but need not be legal; the only state within a game
 * is which side has castled. Each choice takes its number from the same generator, so adding,
 * dropping or reordering a single draw changes everything generated after it.
 */
#include "bench/game_generator.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::size_t kLineWidth = 80;

constexpr std::array<std::string_view, 12> kSurnames{"Anand",   "Carlsen",   "Kasparov",  "Karpov",
                                                     "Tal",     "Petrosian", "Botvinnik", "Smyslov",
                                                     "Spassky", "Fischer",   "Polgar",    "Hou"};
constexpr std::array<std::string_view, 8> kGivenNames{"Viswanathan", "Magnus", "Garry", "Anatoly",
                                                      "Mikhail",     "Judit",  "Yifan", "Boris"};
constexpr std::array<std::string_view, 8> kEvents{"Club Championship", "Autumn Open", "Casual game",
                                                  "Rapid Cup",         "Bundesliga",  "Olympiad",
                                                  "Blitz Arena",       "Masters"};
constexpr std::array<std::string_view, 8> kSites{
    "Amsterdam NED", "Berlin GER",       "Linares ESP",   "Moscow RUS",
    "Reykjavik ISL", "Wijk aan Zee NED", "St. Louis USA", "Chennai IND"};
constexpr std::array<std::string_view, 4> kResults{"1-0", "0-1", "1/2-1/2", "*"};
constexpr std::string_view kPieces = "NBRQK";
constexpr std::string_view kFiles = "abcdefgh";
// Q stands three times, so half of the promotions are to a queen.
constexpr std::string_view kPromotions = "QQQRBN";

// Pads with a zero and keeps the last two digits: 7 gives 07.
std::string TwoDigits(unsigned number) {
  return {static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
}

}  // namespace

std::string TGameGenerator::Square(unsigned lowestRank, unsigned highestRank) {
  // Braces evaluate from left to right, so the file is drawn before the rank with every compiler;
  // as arguments in parentheses the order would be open.
  return {kFiles[Below(8)],
          static_cast<char>('0' + lowestRank + Below(highestRank - lowestRank + 1))};
}

void TGameGenerator::AppendTags(std::string& text, std::string_view result) {
  const auto tag = [&text](std::string_view name, std::string_view value) {
    text.append("[").append(name).append(" \"").append(value).append("\"]\n");
  };
  const auto player = [this] {
    std::string name(kSurnames[Below(kSurnames.size())]);
    name.append(", ").append(kGivenNames[Below(kGivenNames.size())]);
    return name;
  };
  ++gameNumber_;
  tag("Event", kEvents[Below(kEvents.size())]);
  tag("Site", kSites[Below(kSites.size())]);
  std::string date = std::to_string(1950 + Below(75));
  // Days end at 28, so that each date exists in any month.
  date.append(".").append(TwoDigits(1 + Below(12))).append(".").append(TwoDigits(1 + Below(28)));
  tag("Date", date);
  // Runs through 1 to 13 with the game's number: the first game gets 2, the thirteenth 1.
  std::string round = std::to_string(1 + gameNumber_ % 13);
  round.append(".").append(std::to_string(1 + Below(9)));
  tag("Round", round);
  tag("White", player());
  tag("Black", player());
  tag("Result", result);
  tag("WhiteElo", std::to_string(1400 + Below(1450)));
  tag("BlackElo", std::to_string(1400 + Below(1450)));
  std::string eco = TwoDigits(Below(100));
  eco.insert(eco.begin(), static_cast<char>('A' + Below(5)));
  tag("ECO", eco);
}

std::string TGameGenerator::Move(bool white, bool last, bool decisive) {
  const unsigned side = white ? 0 : 1;
  std::string move;
  // One draw out of 1000 picks the kind: below 40 castling, below 330 a pawn's advance, below 420
  // a pawn's capture, the rest a piece's move. Once a side has castled, its draws below 40 fall
  // through to the pawn's advance.
  const unsigned kind = Below(1000);
  if (!castled_[side] && kind < 40) {
    castled_[side] = true;
    move = Chance(75) ? "O-O" : "O-O-O";
  } else if (kind < 330) {
    move = Square(white ? 3 : 2, white ? 7 : 6);
    if (Chance(2)) {
      // Relies on the move being just a square so far: e4 becomes e8, then e8=Q.
      move[1] = white ? '8' : '1';
      move.append("=").push_back(kPromotions[Below(6)]);
    }
  } else if (kind < 420) {
    // A pawn takes on a neighbouring file.
    const unsigned file = Below(8);
    // The a and h files have one neighbour each; the others take either side evenly.
    const unsigned target = file == 0 ? 1 : file == 7 ? 6 : file + (Chance(50) ? 1 : -1);
    move.push_back(kFiles[file]);
    move.append("x").append(Square(2, 7));
    // Square has drawn a file of its own at index 2, after the pawn's file and the x. It is
    // replaced by the neighbour, so that exb5 becomes exd5 for file 4 and target 3.
    move[2] = kFiles[target];
    if (Chance(2)) {
      move.back() = white ? '8' : '1';
      move.append("=").push_back(kPromotions[Below(6)]);
    }
  } else {
    move.push_back(kPieces[Below(kPieces.size())]);
    // In 1000 piece moves about 50 name the file they start from, 15 the rank and 3 the whole
    // square.
    const unsigned disambiguation = Below(1000);
    if (disambiguation < 50) {
      move.push_back(kFiles[Below(8)]);
    } else if (disambiguation < 65) {
      move.push_back(static_cast<char>('1' + Below(8)));
    } else if (disambiguation < 68) {
      move.append(Square(1, 8));
    }
    if (Chance(28)) move.append("x");
    move.append(Square(1, 8));
  }
  // A mate needs the last move of a game that somebody won. Any move without the mate sign may
  // still get a check, so the two never stand together.
  if (last && decisive && Chance(40)) {
    move.append("#");
  } else if (Chance(7)) {
    move.append("+");
  }
  return move;
}

void TGameGenerator::AppendGame(std::string& text) {
  // Two in twenty games are unfinished, index 3; the others share the three real results evenly.
  const std::string_view result = kResults[Below(20) < 2 ? 3 : Below(3)];
  // Only 1-0 and 0-1 are three characters long.
  const bool decisive = result.size() == 3;
  AppendTags(text, result);
  text.append("\n");
  // The flags outlive a game, so without this each side could castle only in the generator's first
  // games.
  castled_[0] = castled_[1] = false;
  const unsigned fullMoves = 20 + Below(81);
  const bool endsWithWhite = Chance(50);
  // Measured from here, so that the tags do not count towards the first line's width.
  std::size_t lineStart = text.size();
  const auto word = [&](std::string_view piece) {
    if (text.size() > lineStart) {
      // The 1 is the space before the piece: on a line of 78 characters, one of 1 still fits and
      // one of 2 starts a new line.
      if (text.size() - lineStart + 1 + piece.size() > kLineWidth) {
        text.append("\n");
        lineStart = text.size();
      } else {
        text.append(" ");
      }
    }
    text.append(piece);
  };
  for (unsigned number = 1; number <= fullMoves; ++number) {
    const bool lastNumber = number == fullMoves;
    word(std::to_string(number) + ".");
    word(Move(true, lastNumber && endsWithWhite, decisive));
    // Left out when White ends the game; otherwise Black's move under the last number is the final
    // one.
    if (!(lastNumber && endsWithWhite)) word(Move(false, lastNumber, decisive));
  }
  // The result wraps like a move, so it may stand on a line of its own.
  word(result);
  text.append("\n\n");
}

}  // namespace quorvel
