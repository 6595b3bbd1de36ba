#pragma once

#include <string>
#include <string_view>

#include "common/object.h"
#include "pgn/move_list.h"
#include "pgn/tag_list.h"

namespace quorvel {

// One game as the reader delivers it. A new game is empty; the reader fills
// it once and it does not change afterwards.
class TChessGame final : public TObject {
 public:
  std::string_view ClassName() const override { return "TChessGame"; }

  // Tag pairs as sorted lines "name=value".
  TTagList TagPairs;
  // One record per half-move, White's and Black's alike.
  TMoveList Moves;
  // "1-0", "0-1", "1/2-1/2" or "*"; empty until the reader sets it.
  std::string Termination;
};

}  // namespace quorvel
