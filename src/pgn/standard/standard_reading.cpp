#include "pgn/standard/standard_reading.h"

#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "common/thread.h"

namespace quorvel {

namespace {

std::size_t TextStart(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// A game as a chunk read it; `game` is filled when the read kept it.
struct TChunkGame {
  TStandardGame read;
  TChessGame game;
};

struct TChunk {
  std::size_t cut = 0;
  std::size_t limit = 0;  // the next cut, or the text's end
  std::vector<TChunkGame> games;
  std::size_t next = 0;  // the first game that the true reading has not passed
};

// Cuts at lines that begin with "[", where a game mostly begins and the
// chunks agree at once; where none is near the size, anywhere.
std::vector<TChunk> CutChunks(std::string_view text, std::size_t begin, std::size_t chunkSize) {
  std::vector<TChunk> chunks;
  std::size_t cut = begin;
  while (cut < text.size()) {
    std::size_t next = cut + chunkSize;
    if (next < text.size()) {
      const std::size_t line = text.substr(next - 1, chunkSize / 2 + 1).find("\n[");
      if (line != std::string_view::npos) next += line;
    }
    next = std::min(next, text.size());
    chunks.push_back({cut, next, {}, 0});
    cut = next;
  }
  return chunks;
}

void ReadChunk(TStandardReader& reader, TChunk& chunk) {
  std::size_t position = chunk.cut;
  for (;;) {
    const std::size_t start = reader.NextGame(position, chunk.limit);
    if (start >= chunk.limit) return;  // kPassed among them
    const std::optional<TStandardGame> read = reader.ReadGame(start, chunk.limit);
    if (!read) return;
    TChunkGame& entry = chunk.games.emplace_back();
    entry.read = *read;
    if (read->kept) reader.Build(entry.game);
    position = read->end;
  }
}

class TChunkReading {
 public:
  // Each thread reads with a copy of `reader`, which has found the text's
  // last "}" once for all.
  TChunkReading(const TStandardReader& reader, std::vector<TChunk>& chunks)
      : reader_(reader), chunks_(chunks) {}

  // Reads chunks until none is left; never raises.
  void ReadChunks() {
    try {
      TStandardReader reader(reader_);
      for (;;) {
        TChunk* chunk = nullptr;
        {
          const std::lock_guard lock(mutex_);
          if (next_ == chunks_.size()) return;
          chunk = &chunks_[next_++];
        }
        try {
          ReadChunk(reader, *chunk);
        } catch (...) {
          // Left to the true reading, which meets the error again if it is one.
          std::vector<TChunkGame>().swap(chunk->games);
        }
      }
    } catch (...) {
      // Without a reader of its own the thread reads nothing; the others
      // take its chunks.
    }
  }

 private:
  const TStandardReader& reader_;
  std::vector<TChunk>& chunks_;
  std::mutex mutex_;
  std::size_t next_ = 0;
};

void ReadChunksOnThreads(const TStandardReader& reader, std::vector<TChunk>& chunks,
                         std::size_t threads) {
  TChunkReading reading(reader, chunks);
  std::vector<TThread> helpers;
  try {
    helpers.reserve(threads - 1);
    while (helpers.size() + 1 < threads) helpers.emplace_back([&reading] { reading.ReadChunks(); });
  } catch (const std::system_error&) {
    // A process or address-space limit: the threads started do the work.
  } catch (const std::bad_alloc&) {
  }
  reading.ReadChunks();
}

}  // namespace

TGameList ReadStandard(std::string_view text, std::size_t threads, std::size_t chunkSize,
                       const TDiagnosticSink& diagnostics) {
  const std::size_t begin = TextStart(text);
  TStandardReader reader(text, begin);
  TDiagnosticWriter writer(begin, diagnostics);
  TGameList games;
  ReadStandardGames(reader, text, begin, 0, threads, chunkSize, writer, games);
  return games;
}

std::size_t ReadStandardGames(TStandardReader& reader, std::string_view text, std::size_t from,
                              std::size_t offset, std::size_t threads, std::size_t chunkSize,
                              TDiagnosticWriter& writer, TGameList& games) {
  std::vector<TChunk> chunks;
  if (threads > 1 && chunkSize != 0 && text.size() - from > chunkSize) {
    chunks = CutChunks(text, from, chunkSize);
    ReadChunksOnThreads(reader, chunks, threads);
  }
  auto take = [&](const TStandardGame& read, TChessGame* game) {
    if (read.kept) {
      if (game != nullptr) {
        games.push_back(std::move(*game));
      } else {
        reader.Build(games.emplace_back());
      }
    }
    if (read.finding) writer.Report(text, offset, *read.finding);
  };
  std::size_t position = from;
  std::size_t k = 0;  // the chunk where the true reading is
  for (;;) {
    const std::size_t start = reader.NextGame(position, text.size());
    if (start == TStandardReader::kPassed) return position;
    if (start == text.size()) return start;
    while (k + 1 < chunks.size() && chunks[k + 1].cut <= start) {
      std::vector<TChunkGame>().swap(chunks[k].games);
      ++k;
    }
    if (k < chunks.size()) {
      TChunk& chunk = chunks[k];
      while (chunk.next < chunk.games.size() && chunk.games[chunk.next].read.start < start) {
        ++chunk.next;
      }
      if (chunk.next < chunk.games.size() && chunk.games[chunk.next].read.start == start) {
        for (; chunk.next < chunk.games.size(); ++chunk.next) {
          TChunkGame& entry = chunk.games[chunk.next];
          take(entry.read, &entry.game);
          position = entry.read.end;
        }
        continue;
      }
    }
    const std::optional<TStandardGame> read = reader.ReadGame(start, text.size());
    if (!read) return start;
    take(*read, nullptr);
    position = read->end;
  }
}

}  // namespace quorvel
