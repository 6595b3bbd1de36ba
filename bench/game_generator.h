#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace quorvel {

// Writes made-up games in the notation the reader accepts: ten tag pairs, 20
// to 100 full moves with the mix of real play (captures, checks, castling
// both ways, promotions, the three kinds of disambiguation, mates), lines
// wrapped at 80 columns, a blank line after each game. The same seed gives
// the same games on every run and every machine.
class TGameGenerator {
 public:
  explicit TGameGenerator(std::uint64_t seed) : random_(seed) {}

  // Appends one game to `text`.
  void AppendGame(std::string& text);

 private:
  // A number from 0 to `count` - 1; taken from the raw bits rather than a
  // standard distribution, whose results differ between libraries.
  unsigned Below(unsigned count) { return static_cast<unsigned>(random_() % count); }
  bool Chance(unsigned percent) { return Below(100) < percent; }

  void AppendTags(std::string& text, std::string_view result);
  // One half-move; `white` tells the side to move, `last` whether the game
  // ends with it.
  std::string Move(bool white, bool last, bool decisive);
  std::string Square(unsigned lowestRank, unsigned highestRank);

  std::mt19937_64 random_;
  unsigned gameNumber_ = 0;
  bool castled_[2] = {false, false};
};

}  // namespace quorvel
