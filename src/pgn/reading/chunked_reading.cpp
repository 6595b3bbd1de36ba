#include "pgn/reading/chunked_reading.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/thread.h"
#include "pgn/reading/heap_ahead.h"

namespace quorvel {

namespace {

// Where a match lies in the text.
struct TBounds {
  std::size_t start = 0;
  std::size_t end = 0;
};

// A search's outcome: from `from`, the leftmost match is `match`, or there
// is none.
struct TFact {
  std::size_t from = 0;
  std::optional<TBounds> match;
};

// Buys: half the bytes of TBounds for each game that a chunk keeps until Join. Applies to every
// match but one of gigabytes, which the chunk then leaves to Join's true search.
//
// The argument: a chunk's match begins past its cut, so its start counts from the cut, and
// both that start and the match's length fit 32 bits unless the chunk or the match spans
// 4 GiB; Of says so by giving nothing, and the chunk counts as not read (ReadChunk).
struct TCompactBounds {
  std::uint32_t start = 0;
  std::uint32_t length = 0;

  // Nothing for a match that it cannot hold (one of gigabytes).
  static std::optional<TCompactBounds> Of(TBounds match, std::size_t cut) {
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (match.start - cut > kMost || match.end - match.start > kMost) return std::nullopt;
    return TCompactBounds{static_cast<std::uint32_t>(match.start - cut),
                          static_cast<std::uint32_t>(match.end - match.start)};
  }

  TBounds In(std::size_t cut) const { return {cut + start, cut + start + length}; }
};

// Games `first` to `first + count` of a list, which go to the joined games
// from `at` on.
struct TRun {
  std::size_t first = 0;
  std::size_t count = 0;
  std::size_t at = 0;
};

// Appends game `index` of a list, whose place among the joined games is
// `at`, to `runs`.
void Extend(std::vector<TRun>& runs, std::size_t index, std::size_t at) {
  if (!runs.empty() && runs.back().first + runs.back().count == index &&
      runs.back().at + runs.back().count == at) {
    ++runs.back().count;
  } else {
    runs.push_back({index, 1, at});
  }
}

// Moves the games of `runs` from `from` to their places in `to`.
void MoveRuns(std::vector<TChessGame>& from, const std::vector<TRun>& runs, TGameList& to) {
  for (const TRun& run : runs) {
    const auto first = from.begin() + static_cast<std::ptrdiff_t>(run.first);
    std::move(first, first + static_cast<std::ptrdiff_t>(run.count),
              to.begin() + static_cast<std::ptrdiff_t>(run.at));
  }
}

struct TChunk {
  std::size_t cut = 0;
  std::size_t limit = 0;  // the next cut, or the text's end
  // Where its search began: the cut, or the end of an earlier chunk's game
  // that reaches past the cut.
  std::size_t from = 0;
  // Where the matches found from there that begin before the limit lie, and
  // the games read from them: all but one that ends past the limit. That one
  // is left for Join to read if it is a true game: in the chunks that a long
  // game spans, each chunk's first match may be the rest of that game, and
  // each would hold a copy.
  std::vector<TCompactBounds> bounds;
  std::vector<TChessGame> games;
  // Whether the chunk was read to its end; if not, it holds nothing.
  bool read = false;
  // Whether its reading is over, one way or the other.
  bool done = false;
  // Whether its last search found that no match begins between the end of
  // its last game (or where its search began) and the limit; if not, that
  // search was left undecided.
  bool toLimit = false;
  // The runs of its games that Join takes, in the order of the text.
  std::vector<TRun> runs;
};

// Buys: threads that end their reading nearly together, as the last chunks are small, so that
// a thread that takes one late is not long behind the others. Applies to every text in chunks.
//
// The argument: the threads take the chunks in the order of the text, each the next one when
// it is done with its last. Once what is left of the text would give each thread fewer than
// two chunks of `chunkSize`, a chunk is a share of what is left, down to an eighth of that
// size. Where the cuts fall changes nothing of the games (chunked_reading.h), and the scans
// stay within twice each chunk's length.
std::size_t ShareOfTheRest(std::size_t rest, std::size_t chunkSize, std::size_t threads) {
  return std::clamp(rest / (2 * threads), std::max<std::size_t>(chunkSize / 8, 1), chunkSize);
}

// A cut at a line that begins with "[" is mostly where a game begins, where
// the chunks agree at once; where none is near the size, any place serves.
std::vector<TChunk> CutChunks(std::string_view text, std::size_t chunkSize, std::size_t threads) {
  std::vector<std::size_t> cuts{0};
  for (;;) {
    const std::size_t size = ShareOfTheRest(text.size() - cuts.back(), chunkSize, threads);
    const std::size_t target = cuts.back() + size;
    if (target >= text.size()) break;
    const std::string_view near = text.substr(target - 1, size / 2 + 1);
    const std::size_t line = near.find("\n[");
    const std::size_t cut = line == std::string_view::npos ? target : target + line;
    if (cut >= text.size()) break;
    cuts.push_back(cut);
  }
  std::vector<TChunk> chunks(cuts.size());
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    chunks[k].cut = cuts[k];
    chunks[k].limit = k + 1 < cuts.size() ? cuts[k + 1] : text.size();
  }
  return chunks;
}

class TChunkReader {
 public:
  TChunkReader(std::string_view text, std::size_t chunkSize, std::size_t threads, TChunkStart start)
      : text_(text), chunks_(CutChunks(text, chunkSize, threads)), start_(start) {}

  // Reads chunks until none is left; never raises.
  void ReadChunks(TSequentialReader& reader);

  // The true games, from the chunks' games where their facts apply, and
  // where they lie appended to `bounds` when given; it begins while the last
  // chunks are read.
  TGameList Join(TSequentialReader& reader, std::vector<TGameBounds>* bounds);

 private:
  // The fact of a search from `from` that found `game`.
  TFact FactOf(std::size_t from, const std::optional<TGameMatch>& game) const;
  // The chunk's search from `from`, for a match that begins before its
  // limit: its fact, whose lack of a match says that none begins before the
  // limit, and the match in `game`; nothing when the search was left
  // undecided.
  std::optional<TFact> Search(TSequentialReader& reader, const TChunk& chunk, std::size_t from,
                              std::optional<TGameMatch>& game) const;
  std::string_view TextOf(TBounds match) const {
    return text_.substr(match.start, match.end - match.start);
  }
  // Whether the chunk was read to its end; if not, Join reads it alone.
  bool ReadChunk(TSequentialReader& reader, TChunk& chunk);
  void Publish(const TFact& fact);
  std::optional<TFact> Latest();
  // The runs of the true games in the chunks and in `extras_`, and their
  // number.
  std::size_t Place(TSequentialReader& reader, std::vector<TGameBounds>* bounds);
  // Waits until chunk `k` has been read.
  void AwaitChunk(std::size_t k);

  std::string_view text_;
  std::vector<TChunk> chunks_;
  TChunkStart start_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;  // the next chunk to read
  std::size_t read_ = 0;  // the chunks read, or left to Join
  // The fact that reaches furthest into the text among those that chunks
  // have published.
  std::optional<TFact> latest_;
  // The games that Join read itself, and their runs.
  TGameList extras_;
  std::vector<TRun> extraRuns_;
};

void TChunkReader::ReadChunks(TSequentialReader& reader) {
  for (;;) {
    TChunk* chunk = nullptr;
    {
      const std::lock_guard lock(mutex_);
      if (next_ == chunks_.size()) return;
      chunk = &chunks_[next_++];
    }
    try {
      chunk->read = ReadChunk(reader, *chunk);
    } catch (...) {
      // Left to the true search, which meets the error again if it is one.
      chunk->read = false;
    }
    if (!chunk->read) {
      std::vector<TChessGame>().swap(chunk->games);
      std::vector<TCompactBounds>().swap(chunk->bounds);
    }
    const std::lock_guard lock(mutex_);
    chunk->done = true;
    ++read_;
    changed_.notify_all();
  }
}

TFact TChunkReader::FactOf(std::size_t from, const std::optional<TGameMatch>& game) const {
  if (!game) return {from, std::nullopt};
  const auto start = static_cast<std::size_t>(game->text.data() - text_.data());
  return {from, TBounds{start, start + game->text.size()}};
}

std::optional<TFact> TChunkReader::Search(TSequentialReader& reader, const TChunk& chunk,
                                          std::size_t from, std::optional<TGameMatch>& game) const {
  // A scan may go as far past the limit as the chunk is long: so far for a
  // game that begins in the chunk, and no farther, as a scan that runs on
  // through the rest of the text would be made again by every chunk it
  // passes.
  const std::size_t horizon = chunk.limit + (chunk.limit - chunk.cut);
  TGameOutcome outcome = reader.FindGameBefore(text_, from, chunk.limit, horizon);
  game = std::move(outcome.match);
  if (!outcome.decided) return std::nullopt;
  return FactOf(from, game);
}

// A chunk's last search is published when it found a match: one that runs
// past the chunk, to the end of a long game, would otherwise be run again by
// every chunk it passes. A later chunk whose cut lies after the fact's
// position starts from it:
// - when the match begins at or past the cut, that is the leftmost match
//   from the cut as well;
// - when the match spans the cut, the chunk goes on from its end, as the
//   true search does if the match is a true game; if not, the chunks
//   disagree there, and Join runs the true search through the chunk.
bool TChunkReader::ReadChunk(TSequentialReader& reader, TChunk& chunk) {
  std::optional<TFact> fact;
  // The match of `fact`, with its scan, when this reader's search found it.
  std::optional<TGameMatch> game;
  if (start_ == TChunkStart::published) fact = Latest();
  chunk.from = chunk.cut;
  if (fact && fact->from <= chunk.cut) {
    if (fact->match && fact->match->start < chunk.cut) {
      chunk.from = std::max(chunk.cut, fact->match->end);
      fact.reset();
    }
  } else {
    fact.reset();
  }
  if (!fact) {
    if (chunk.from >= chunk.limit) {
      chunk.toLimit = true;
      return true;
    }
    fact = Search(reader, chunk, chunk.from, game);
  }
  // Room for games of a few hundred bytes; unused pages cost nothing.
  const std::size_t estimate = (chunk.limit - chunk.cut) / 256 + 16;
  chunk.games.reserve(estimate);
  chunk.bounds.reserve(estimate);
  while (fact && fact->match && fact->match->start < chunk.limit) {
    const TBounds match = *fact->match;
    const auto kept = TCompactBounds::Of(match, chunk.cut);
    if (!kept) return false;
    chunk.bounds.push_back(*kept);
    // A match that ends past the limit ends the chunk: what follows it
    // belongs to the chunks it reaches into.
    if (match.end > chunk.limit) {
      Publish(*fact);
      chunk.toLimit = true;
      return true;
    }
    reader.FillGame(game ? *game : TGameMatch{TextOf(match), std::nullopt},
                    chunk.games.emplace_back());
    if (match.end == chunk.limit) {
      chunk.toLimit = true;
      return true;
    }
    fact = Search(reader, chunk, match.end, game);
  }
  // A match that begins at or past the limit comes from a published fact.
  if (fact && fact->match) Publish(*fact);
  chunk.toLimit = fact.has_value();
  return true;
}

void TChunkReader::Publish(const TFact& fact) {
  const std::lock_guard lock(mutex_);
  if (!latest_ || latest_->from < fact.from) latest_ = fact;
}

std::optional<TFact> TChunkReader::Latest() {
  const std::lock_guard lock(mutex_);
  return latest_;
}

std::size_t TChunkReader::Place(TSequentialReader& reader, std::vector<TGameBounds>* bounds) {
  const auto take = [bounds](TBounds match) {
    if (bounds != nullptr) bounds->push_back({match.start, match.end});
  };
  const auto extra = [this](std::size_t at) -> TChessGame& {
    Extend(extraRuns_, extras_.size(), at);
    return extras_.emplace_back();
  };
  std::size_t count = 0;
  // The true search's position, the chunk it lies in, and that chunk's
  // first game not yet behind it.
  std::size_t position = 0;
  std::size_t k = 0;
  std::size_t i = 0;
  AwaitChunk(k);
  while (position < text_.size()) {
    while (k + 1 < chunks_.size() && chunks_[k + 1].cut <= position) {
      std::vector<TCompactBounds>().swap(chunks_[k].bounds);
      AwaitChunk(++k);
      i = 0;
    }
    TChunk& chunk = chunks_[k];
    if (chunk.read && chunk.from <= position) {
      while (i < chunk.bounds.size() && chunk.bounds[i].In(chunk.cut).end <= position) ++i;
      // The chunk's search went on from a position at or before this one
      // (where it began, or the end of game i - 1) and found game i first,
      // or nothing before the limit.
      if (i < chunk.bounds.size() && position <= chunk.bounds[i].In(chunk.cut).start) {
        const TBounds match = chunk.bounds[i].In(chunk.cut);
        take(match);
        if (i < chunk.games.size()) {
          Extend(chunk.runs, i, count);
        } else {
          reader.FillGame({TextOf(match), std::nullopt}, extra(count));
        }
        ++count;
        position = match.end;
        ++i;
        continue;
      }
      if (i == chunk.bounds.size() && chunk.toLimit) {
        position = chunk.limit;
        continue;
      }
    }
    // No fact applies: the position lies inside a match of the chunk, or
    // before where its search began, or past where its search was left
    // undecided, or the chunk was not read.
    const std::optional<TGameMatch> game = reader.FindGame(text_, position);
    if (!game) break;
    const TBounds match = *FactOf(position, game).match;
    take(match);
    reader.FillGame(*game, extra(count));
    ++count;
    position = match.end;
  }
  return count;
}

void TChunkReader::AwaitChunk(std::size_t k) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this, k] { return chunks_[k].done; });
}

// Buys: the games placed while the last chunks are read, instead of after. Applies to every
// text read in chunks.
//
// The argument: Place walks the chunks in the order of the text, and waits for each one to be
// read before it looks at it (AwaitChunk), under the lock that the reading thread takes when it
// is done; the games are moved only when every chunk is read, as a chunk past the last game
// may still be.
TGameList TChunkReader::Join(TSequentialReader& reader, std::vector<TGameBounds>* bounds) {
  TGameList games(Place(reader, bounds));
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return read_ == chunks_.size(); });
  }
  MoveRuns(extras_, extraRuns_, games);
  TGameList().swap(extras_);
  for (TChunk& chunk : chunks_) {
    MoveRuns(chunk.games, chunk.runs, games);
    std::vector<TChessGame>().swap(chunk.games);
    std::vector<TCompactBounds>().swap(chunk.bounds);
  }
  return games;
}

}  // namespace

TGameList ReadInChunks(std::string_view text, std::size_t chunkSize, std::size_t threads,
                       TSequentialReader& reader, TChunkStart start,
                       std::vector<TGameBounds>* bounds) {
  TChunkReader chunks(text, chunkSize, threads, start);
  // Joined, when they go, before the chunks that they read.
  std::vector<TThread> helpers;
  try {
    helpers.reserve(threads - 1);
    while (helpers.size() + 1 < threads) {
      helpers.emplace_back([&chunks, share = text.size() / threads] {
        GrowHeapAhead(share);
        try {
          TSequentialReader own;
          chunks.ReadChunks(own);
        } catch (...) {
          // Without matchers of its own the thread reads nothing; the
          // others take its chunks.
        }
      });
    }
  } catch (const std::system_error&) {
    // A process or address-space limit: the threads started do the work.
  } catch (const std::bad_alloc&) {
  }
  chunks.ReadChunks(reader);
  return chunks.Join(reader, bounds);
}

}  // namespace quorvel
