#include "quorvel/pgn/parse_games.h"

#include <algorithm>

#include "common/memory_limit.h"
#include "common/stack_room.h"
#include "common/thread_count.h"
#include "pgn/reading/chunked_reading.h"
#include "pgn/reading/sequential_reader.h"
#include "pgn/standard/standard_reading.h"

namespace quorvel {

namespace {

// About eight chunks a thread, so that the threads run out of work at
// nearly the same time; at least a quarter of a megabyte, so that starting a
// chunk costs nothing beside reading it.
constexpr std::size_t kChunksPerThread = 8;
constexpr std::size_t kMinChunkSize = std::size_t{256} << 10;
constexpr std::size_t kMaxChunkSize = std::size_t{4} << 20;

// The reading, where the stack has room for it.
TGameList Read(std::string_view text, const TParseOptions& options) {
  const std::size_t smallest = options.chunkSize != 0 ? options.chunkSize : kMinChunkSize;
  std::size_t threads = 1;
  if (text.size() > smallest && !MemoryLimited()) {
    threads = options.threads != 0 ? options.threads : UsableThreadCount();
  }
  const std::size_t chunkSize =
      options.chunkSize != 0
          ? options.chunkSize
          : std::clamp(text.size() / (threads * kChunksPerThread), kMinChunkSize, kMaxChunkSize);
  if (options.notation == TNotation::standard) {
    return ReadStandard(text, threads, chunkSize, options.diagnostics);
  }
  TSequentialReader reader;
  if (threads <= 1) return reader.ReadAll(text);
  return ReadInChunks(text, chunkSize, threads, reader);
}

}  // namespace

TGameList ParseGames(std::string_view text) { return ParseGames(text, {}); }

TGameList ParseGames(std::string_view text, const TParseOptions& options) {
  return WithStackRoom([&] { return Read(text, options); });
}

}  // namespace quorvel
