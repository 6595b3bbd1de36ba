#include "pgn/game_reader.h"

#include <sys/resource.h>

#include "common/thread_count.h"
#include "pgn/piece_reader.h"
#include "pgn/sequential_reader.h"

namespace quorvel {

namespace {

// Large enough that starting a piece costs nothing beside reading it, small
// enough that the pieces of a file of some hundred megabytes keep every
// thread busy to the end.
constexpr std::size_t kPieceSize = std::size_t{2} << 20;

bool Limited(int resource) {
  rlimit limit{};
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

TGameList ParseGames(std::string_view text) { return ParseGames(text, {}); }

TGameList ParseGames(std::string_view text, const TParseOptions& options) {
  TSequentialReader reader;
  const std::size_t pieceSize = options.pieceSize != 0 ? options.pieceSize : kPieceSize;
  if (text.size() <= pieceSize || Limited(RLIMIT_AS) || Limited(RLIMIT_DATA)) {
    return reader.ReadAll(text);
  }
  const std::size_t threads = options.threads != 0 ? options.threads : UsableThreadCount();
  if (threads <= 1) return reader.ReadAll(text);
  return ReadInPieces(text, pieceSize, threads, reader);
}

}  // namespace quorvel
