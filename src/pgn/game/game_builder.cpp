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
  moves_.Pack(moves);
  std::size_t movesOffset = 0;
  std::byte* block = nullptr;
  if constexpr (kFastPaths) block = WriteGuessed(pairs, movesOffset);
  if (block == nullptr) block = WriteFound(pairs, movesOffset);
  moves_.Write(block + movesOffset);
  detail::TPackedAccess::Adopt(game, block, movesOffset);
  game.Termination = LastingMarker(termination);
}

std::byte* TGameBuilder::WriteGuessed(std::span<const TTagPair> pairs, std::size_t& movesOffset) {
  const std::optional<TTagOrder::TKnown> known = order_.Guess(pairs);
  if (!known) return nullptr;
  const std::size_t tagsSize = PackedTagsSize(*known);
  movesOffset = AlignUp(tagsSize, kPackedMovesAlignment);
  const std::size_t blockSize = movesOffset + moves_.Size();
  if (blockSize - tagsSize < TTagOrder::kHeadRoom) return nullptr;
  auto block = std::make_unique_for_overwrite<std::byte[]>(blockSize);
  if (!WriteGuessedTags(block.get(), pairs, *known)) return nullptr;
  return block.release();
}

std::byte* TGameBuilder::WriteFound(std::span<const TTagPair> pairs, std::size_t& movesOffset) {
  std::optional<TTagOrder::TKnown> known;
  if constexpr (kFastPaths) known = order_.Find(pairs);
  if (!known) OrderLines(pairs);
  const std::size_t tagsSize = known ? PackedTagsSize(*known) : PackedTagsSize(lines_);
  movesOffset = AlignUp(tagsSize, kPackedMovesAlignment);
  const std::size_t blockSize = movesOffset + moves_.Size();
  auto* block = new std::byte[blockSize];
  // The tag lines first: the moves, written after them, write again what
  // their copies wrote past their end.
  if (known) {
    WritePackedTags(block, blockSize - tagsSize, pairs, *known);
  } else {
    WritePackedTags(block, lines_);
  }
  return block;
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
