#include "quorvel/pgn/parse_games.h"

#include <algorithm>

#include "common/memory_limit.h"
#include "common/stack_room.h"
#include "common/thread_count.h"
#include "pgn/reading/chunked_reading.h"
#include "pgn/reading/heap_ahead.h"
#include "pgn/reading/sequential_reader.h"
#include "pgn/reading/text_games.h"
#include "pgn/standard/standard_reading.h"

namespace quorvel {

namespace {

// About eight chunks a thread, so that the threads run out of work at
// nearly the same time; at least a quarter of a megabyte, so that starting a
// chunk costs nothing beside reading it.
constexpr std::size_t kChunksPerThread = 8;
constexpr std::size_t kMinChunkSize = std::size_t{256} << 10;
constexpr std::size_t kMaxChunkSize = std::size_t{4} << 20;

}  // namespace

std::size_t ReadingThreads(std::size_t textSize, const TParseOptions& options) {
  const std::size_t smallest = options.chunkSize != 0 ? options.chunkSize : kMinChunkSize;
  if (textSize <= smallest || MemoryLimited()) return 1;
  return options.threads != 0 ? options.threads : UsableThreadCount();
}

std::size_t ChunkSize(std::size_t textSize, const TParseOptions& options, std::size_t threads) {
  if (options.chunkSize != 0) return options.chunkSize;
  return std::clamp(textSize / (threads * kChunksPerThread), kMinChunkSize, kMaxChunkSize);
}

TGameList ParseGames(std::string_view text) { return ParseGames(text, {}); }

TGameList ParseGames(std::string_view text, const TParseOptions& options) {
  // The reading, where the stack has room for it.
  return WithStackRoom([&] {
    if (options.notation == TNotation::standard) {
      const std::size_t threads = ReadingThreads(text.size(), options);
      return ReadStandard(text, threads, ChunkSize(text.size(), options, threads),
                          options.diagnostics);
    }
    TSequentialReader reader;
    return ReadTextGames(text, options, reader, nullptr);
  });
}

TGameList ReadTextGames(std::string_view text, const TParseOptions& options,
                        TSequentialReader& reader, std::vector<TGameBounds>* bounds) {
  const std::size_t threads = ReadingThreads(text.size(), options);
  if (threads <= 1) {
    // As a reading thread's heap is (chunked_reading.cpp), for a caller that reads on a thread
    // of its own.
    if (!MemoryLimited()) GrowHeapAhead(text.size());
    return reader.ReadAll(text, bounds);
  }
  return ReadInChunks(text, ChunkSize(text.size(), options, threads), threads, reader,
                      TChunkStart::published, bounds);
}

}  // namespace quorvel
