#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pgn/game/packed_moves.h"
#include "pgn/game/tag_order.h"
#include "pgn/game/tag_pair.h"
#include "quorvel/pgn/chess_game.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Fills games from what the reader collects for each, in one allocation of
// the exact size per game. Its buffers, and the order of the last game's tag
// lines (tag_order.h), are kept from game to game.
class TGameBuilder {
 public:
  // Fills `game`, which is empty: the tag lines "name=value" of `pairs` as
  // adding them to a tag list one by one gives them, the records `moves` in
  // order, and `termination`, which is one of the four markers.
  void Build(std::span<const TTagPair> pairs, std::span<const TGroups> moves,
             std::string_view termination, TChessGame& game);

 private:
  // A block for the game with its tag lines written and `movesSize` bytes
  // after them, where the names of `pairs` are those of the last section of
  // as many (TTagOrder::Guess) and the block has room past the lines; else
  // null, with `guessed` set where the names differ. Sets `movesOffset`
  // where the moves go.
  std::unique_ptr<std::byte[]> WriteGuessed(std::span<const TTagPair> pairs, std::size_t movesSize,
                                            std::size_t& movesOffset, bool& guessed);
  // The same, for any names.
  std::unique_ptr<std::byte[]> WriteFound(std::span<const TTagPair> pairs, std::size_t movesSize,
                                          std::size_t& movesOffset, bool guessed);
  // A block with the first `movesOffset` bytes of `block` and the packed
  // form of `moves` after them, one or more of which are not of the common
  // form.
  std::unique_ptr<std::byte[]> WithUncommonMoves(std::span<const TGroups> moves,
                                                 const std::byte* block, std::size_t movesOffset);
  // The tag lines of `pairs` in list order, in lines_, where their order is
  // not known.
  void OrderLines(std::span<const TTagPair> pairs);

  TTagOrder order_;
  std::string text_;  // the lines one after another, and room after them
  std::vector<std::string_view> lines_;
  TMovePacker moves_;
  // Whether the last game's moves were not all of the common form.
  bool uncommonBefore_ = false;
};

}  // namespace quorvel
