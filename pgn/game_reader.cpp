#include "pgn/game_reader.h"

#include <algorithm>

#include "common/memory_limit.h"
#include "common/thread_count.h"
#include "pgn/piece_reader.h"
#include "pgn/sequential_reader.h"

namespace quorvel {

namespace {

// About eight pieces a thread, so that the threads run out of work at
// nearly the same time; at least a quarter of a megabyte, so that starting a
// piece costs nothing beside reading it.
constexpr std::size_t kPiecesPerThread = 8;
constexpr std::size_t kMinPieceSize = std::size_t{256} << 10;
constexpr std::size_t kMaxPieceSize = std::size_t{4} << 20;

}  // namespace

TGameList ParseGames(std::string_view text) { return ParseGames(text, {}); }

TGameList ParseGames(std::string_view text, const TParseOptions& options) {
  TSequentialReader reader;
  const std::size_t smallest = options.pieceSize != 0 ? options.pieceSize : kMinPieceSize;
  if (text.size() <= smallest || MemoryLimited()) {
    return reader.ReadAll(text);
  }
  const std::size_t threads = options.threads != 0 ? options.threads : UsableThreadCount();
  if (threads <= 1) return reader.ReadAll(text);
  const std::size_t pieceSize =
      options.pieceSize != 0
          ? options.pieceSize
          : std::clamp(text.size() / (threads * kPiecesPerThread), kMinPieceSize, kMaxPieceSize);
  return ReadInPieces(text, pieceSize, threads, reader);
}

}  // namespace quorvel
