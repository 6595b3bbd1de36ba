#include "pgn/game/game_builder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "common/fast_paths.h"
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
  // The moves are taken to be of the common form, as nearly every game's
  // are, until their codes tell otherwise; but packed first after a game
  // whose were not, as the next game of such a text mostly has moves of
  // another form too. They are written after the tag lines, over what the
  // lines' copies wrote past their end.
  const bool packFirst = uncommonBefore_;
  if (packFirst) moves_.Pack(moves);
  const std::size_t movesSize = packFirst ? moves_.Size() : CommonMovesSize(moves.size());
  std::size_t movesOffset = 0;
  std::unique_ptr<std::byte[]> block;
  bool guessed = false;
  if constexpr (kFastPaths) block = WriteGuessed(pairs, movesSize, movesOffset, guessed);
  if (!block) block = WriteFound(pairs, movesSize, movesOffset, guessed);
  if (packFirst) {
    moves_.Write(block.get() + movesOffset);
    uncommonBefore_ = !moves_.Common();
  } else if (!WriteCommonMoves(moves, block.get() + movesOffset)) {
    block = WithUncommonMoves(moves, block.get(), movesOffset);
    uncommonBefore_ = true;
  }
  detail::TPackedAccess::Adopt(game, block.release(), movesOffset);
  game.Termination = LastingMarker(termination);
}

std::unique_ptr<std::byte[]> TGameBuilder::WriteGuessed(std::span<const TTagPair> pairs,
                                                        std::size_t movesSize,
                                                        std::size_t& movesOffset, bool& guessed) {
  const std::optional<TTagOrder::TKnown> known = order_.Guess(pairs);
  if (!known) return nullptr;
  const std::size_t tagsSize = PackedTagsSize(*known);
  movesOffset = AlignUp(tagsSize, kPackedMovesAlignment);
  const std::size_t blockSize = movesOffset + movesSize;
  if (blockSize - tagsSize < TTagOrder::kHeadRoom) return nullptr;
  auto block = std::make_unique_for_overwrite<std::byte[]>(blockSize);
  guessed = !WriteGuessedTags(block.get(), pairs, *known);
  if (guessed) return nullptr;
  return block;
}

std::unique_ptr<std::byte[]> TGameBuilder::WriteFound(std::span<const TTagPair> pairs,
                                                      std::size_t movesSize,
                                                      std::size_t& movesOffset, bool guessed) {
  std::optional<TTagOrder::TKnown> known;
  if constexpr (kFastPaths) known = order_.Find(pairs, guessed);
  if (!known) OrderLines(pairs);
  const std::size_t tagsSize = known ? PackedTagsSize(*known) : PackedTagsSize(lines_);
  movesOffset = AlignUp(tagsSize, kPackedMovesAlignment);
  const std::size_t blockSize = movesOffset + movesSize;
  auto block = std::make_unique_for_overwrite<std::byte[]>(blockSize);
  if (known) {
    WritePackedTags(block.get(), blockSize - tagsSize, pairs, *known);
  } else {
    WritePackedTags(block.get(), lines_);
  }
  return block;
}

std::unique_ptr<std::byte[]> TGameBuilder::WithUncommonMoves(std::span<const TGroups> moves,
                                                             const std::byte* block,
                                                             std::size_t movesOffset) {
  moves_.Pack(moves);
  auto whole = std::make_unique_for_overwrite<std::byte[]>(movesOffset + moves_.Size());
  std::memcpy(whole.get(), block, movesOffset);
  moves_.Write(whole.get() + movesOffset);
  return whole;
}

void TGameBuilder::OrderLines(std::span<const TTagPair> pairs) {
  // The lines written in place, in a text sized once.
  std::size_t size = 0;
  for (const TTagPair& pair : pairs) size += pair.name.size() + 1 + pair.value.size();
  if (text_.size() < size) text_.resize(std::max(size, 2 * text_.size()));
  lines_.resize(pairs.size());
  char* at = text_.data();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const TTagPair& pair = pairs[i];
    char* const start = at;
    std::memcpy(at, pair.name.data(), pair.name.size());
    at += pair.name.size();
    *at++ = '=';
    std::memcpy(at, pair.value.data(), pair.value.size());
    at += pair.value.size();
    lines_[i] = std::string_view(start, static_cast<std::size_t>(at - start));
  }
  OrderTagLines(lines_);
}

}  // namespace quorvel
