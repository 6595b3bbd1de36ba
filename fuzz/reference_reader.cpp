/*
 * Cuts a text into games with one composed pattern, then takes each game apart with the smaller
 * patterns it was built from. ReadReferenceGames walks the matches of kGame, and ReferenceGame
 * searches the text of each again for tag pairs, full moves and the termination. Tag lines pass
 * through AddTagLine, which keeps them sorted and unique by Compare. Text outside a match gives no
 * game and no error.
 */
#include "reference_reader.h"

#include <regex>
#include <string>

namespace quorvel {

namespace {

// The patterns of the accepted notation with \s, \w and \d written out.
const std::string kSpace = R"re([\t\n\f\r ])re";
// The longer castling comes first because the first alternative that fits wins: with O-O ahead,
// the search in ReferenceGame would take only O-O out of "O-O-O ". The six groups are, in order,
// the six fields of a move record.
const std::string kMovePattern =
    R"re(([PNBRQK])?([a-h]|[1-8]|[a-h][1-8])?(x)?([a-h][1-8]|O-O-O|O-O)(=[NBRQ])?([+#])?)re";
const std::string kFullMovePattern =
    R"re(([0-9]+)\.)re" + kSpace + "+(" + kMovePattern + kSpace + "+){1,2}";
const std::string kTagPairPattern = R"re(\[([0-9A-Za-z_]+))re" + kSpace + R"re(+"([^"]+)"\])re";
const std::string kTerminationPattern = R"re((1-0|0-1|1/2-1/2|\*))re";

const std::regex kGame("(" + kTagPairPattern + kSpace + "+)+(" + kFullMovePattern + ")+" +
                       kTerminationPattern);
const std::regex kTagPair(kTagPairPattern);
const std::regex kFullMove(kFullMovePattern);
const std::regex kTermination(kTerminationPattern);
const std::regex kMove(kMovePattern);

using TIterator = std::regex_iterator<std::string_view::const_iterator>;

unsigned char Fold(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  const bool capital = (value >= 'A' && value <= 'Z') || (value >= 192 && value <= 214) ||
                       (value >= 216 && value <= 222);
  return capital ? static_cast<unsigned char>(value + 32) : value;
}

int Compare(std::string_view left, std::string_view right) {
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    if (Fold(left[i]) != Fold(right[i])) return Fold(left[i]) < Fold(right[i]) ? -1 : 1;
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

// Compares whole lines, so "EVENT=A" after "Event=a" is dropped and the first spelling stays,
// while "Event=b" gets a line of its own.
void AddTagLine(std::vector<std::string>& lines, const std::string& line) {
  auto place = lines.begin();
  while (place != lines.end() && Compare(*place, line) < 0) ++place;
  if (place == lines.end() || Compare(*place, line) != 0) lines.insert(place, line);
}

// The iterator keeps a pointer to `pattern` and positions in the text, so both must outlive it.
TIterator Matches(std::string_view text, const std::regex& pattern) {
  return TIterator(text.begin(), text.end(), pattern);
}

// The text of the whole match, within `text`.
std::string_view MatchIn(std::string_view text, const TIterator& match) {
  return text.substr(static_cast<std::size_t>((*match)[0].first - text.begin()),
                     static_cast<std::size_t>((*match)[0].length()));
}

TGameText ReferenceGame(std::string_view text) {
  TGameText game;
  for (TIterator tag = Matches(text, kTagPair); tag != TIterator(); ++tag) {
    AddTagLine(game.tagLines, (*tag)[1].str() + "=" + (*tag)[2].str());
  }
  // A group inside a repeat keeps only its last pass, so kFullMove alone can't give both moves of
  // "1. e4 e5 "; kMove is searched again within its match.
  for (TIterator fullMove = Matches(text, kFullMove); fullMove != TIterator(); ++fullMove) {
    for (TIterator move = Matches(MatchIn(text, fullMove), kMove); move != TIterator(); ++move) {
      std::array<std::string, 6>& record = game.moves.emplace_back();
      for (std::size_t group = 1; group <= record.size(); ++group) {
        record[group - 1] = (*move)[group].str();
      }
    }
  }
  // The first match in the whole game counts, tag values included: with [Result "1-0"] the search
  // stops there, before the marker at the end.
  const TIterator termination = Matches(text, kTermination);
  if (termination != TIterator()) game.termination = (*termination)[0].str();
  return game;
}

}  // namespace

std::vector<TGameText> ReadReferenceGames(std::string_view text) {
  std::vector<TGameText> games;
  for (TIterator game = Matches(text, kGame); game != TIterator(); ++game) {
    games.push_back(ReferenceGame(MatchIn(text, game)));
  }
  return games;
}

}  // namespace quorvel
