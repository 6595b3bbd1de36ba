#pragma once

#include <string_view>

#include "../common/object.h"
#include "move_list.h"
#include "tag_list.h"

namespace quorvel {

// One game as the reader delivers it. A new game is empty; the reader fills
// it once and it does not change afterwards. The game holds its tag lines
// and its move records in one block of its own, so that moving a game moves
// a few pointers and copying one copies the block.
class QUORVEL_API TChessGame final : public TObject {
 public:
  TChessGame() = default;
  TChessGame(const TChessGame& other);
  TChessGame(TChessGame&& other) noexcept;
  TChessGame& operator=(TChessGame other) noexcept;
  ~TChessGame() override;

  std::string_view ClassName() const override { return "TChessGame"; }

  // Tag pairs as sorted lines "name=value".
  TTagLines TagPairs;
  // One record per half-move, White's and Black's alike.
  TMoveList Moves;
  // "1-0", "0-1", "1/2-1/2" or "*", a view of text that lives as long as
  // the program; empty until the reader sets it.
  std::string_view Termination;

 private:
  void Swap(TChessGame& other) noexcept;
};

}  // namespace quorvel
