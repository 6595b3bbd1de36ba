#include "pgn/game/game_builder.h"

#include "pgn/game/packed_access.h"
#include "pgn/game/packed_bytes.h"
#include "pgn/game/packed_tags.h"
#include "pgn/game/termination_markers.h"

namespace quorvel {

namespace {

// The marker of static storage that equals `termination`, so that a game
// keeps a view of it instead of a copy.
std::string_view LastingMarker(std::string_view termination) {
  for (const std::string_view marker : kTerminationMarkers) {
    if (marker == termination) return marker;
  }
  return {};
}

}  // namespace

void TGameBuilder::Build(std::span<const TTagPair> pairs, std::span<const TGroups> moves,
                         std::string_view termination, TChessGame& game) {
  text_.clear();
  ends_.clear();
  for (const TTagPair& pair : pairs) {
    text_.append(pair.name).append(1, '=').append(pair.value);
    ends_.push_back(text_.size());
  }
  // Views only once text_ has stopped growing.
  lines_.clear();
  std::size_t start = 0;
  for (const std::size_t end : ends_) {
    lines_.push_back(std::string_view(text_).substr(start, end - start));
    start = end;
  }
  OrderTagLines(lines_);
  moves_.Pack(moves);

  const std::size_t movesOffset = AlignUp(PackedTagsSize(lines_), kPackedMovesAlignment);
  auto* block = new std::byte[movesOffset + moves_.Size()];
  WritePackedTags(block, lines_);
  moves_.Write(block + movesOffset);
  detail::TPackedAccess::Adopt(game, block, movesOffset);
  game.Termination = LastingMarker(termination);
}

}  // namespace quorvel
