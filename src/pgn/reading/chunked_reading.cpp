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
#include "pgn/reading/game_room.h"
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

// How far Place goes: as far as the chunks read so far and their facts take it, or to the end.
enum class TPlacing : std::uint8_t { asRead, toEnd };

class TChunkReader {
 public:
  // Where the true games lie is appended to `bounds` when given.
  TChunkReader(std::string_view text, std::size_t chunkSize, std::size_t threads, TChunkStart start,
               std::vector<TGameBounds>* bounds)
      : text_(text),
        chunks_(CutChunks(text, chunkSize, threads)),
        start_(start),
        games_(RoomForGames(text.size())),
        bounds_(bounds) {}

  // Reads chunks until none is left; never raises. With `placing` asRead
  // (the calling thread's reader), the games of the chunks read so far are
  // placed after each chunk, and the errors of their placing are raised.
  void ReadChunks(TSequentialReader& reader, std::optional<TPlacing> placing = std::nullopt);

  // The true games, from the chunks' games where their facts apply, placed
  // from the start while the chunks are read (ReadChunks).
  TGameList Join(TSequentialReader& reader);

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
  // Moves the true search on and takes its games into `games_`: as far as
  // `placing` says.
  void Place(TSequentialReader& reader, TPlacing placing);
  // Whether chunk `k` has been read; with `placing` toEnd, once it has.
  bool Read(std::size_t k, TPlacing placing);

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
  // The true games placed so far, and where they lie when asked.
  TGameList games_;
  std::vector<TGameBounds>* bounds_;
  // The true search's position, the chunk it lies in, whether that chunk is
  // known to be read, and its first game not yet behind the search.
  std::size_t position_ = 0;
  std::size_t placed_ = 0;
  bool placedRead_ = false;
  std::size_t game_ = 0;
};

void TChunkReader::ReadChunks(TSequentialReader& reader, std::optional<TPlacing> placing) {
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
    {
      const std::lock_guard lock(mutex_);
      chunk->done = true;
      ++read_;
      changed_.notify_all();
    }
    if (placing) Place(reader, *placing);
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

// The true search from the text's start, taking the chunks' games while their facts apply
// (chunked_reading.h). Read as they are (asRead), the search goes as far as the chunks read so
// far take it, and stops where it would search itself: its searches must come after all of the
// calling thread's chunk searches, which would otherwise forget the chains of tag pairs that its
// scans found failing (game_scanner.h), and scan them again.
void TChunkReader::Place(TSequentialReader& reader, TPlacing placing) {
  const auto take = [this](TBounds match) -> TChessGame& {
    if (bounds_ != nullptr) bounds_->push_back({match.start, match.end});
    position_ = match.end;
    return games_.emplace_back();
  };
  while (position_ < text_.size()) {
    if (!placedRead_ && !(placedRead_ = Read(placed_, placing))) return;
    if (placed_ + 1 < chunks_.size() && chunks_[placed_ + 1].cut <= position_) {
      // The search has passed the chunk for good.
      std::vector<TCompactBounds>().swap(chunks_[placed_].bounds);
      std::vector<TChessGame>().swap(chunks_[placed_].games);
      ++placed_;
      placedRead_ = false;
      game_ = 0;
      continue;
    }
    TChunk& chunk = chunks_[placed_];
    if (chunk.read && chunk.from <= position_) {
      while (game_ < chunk.bounds.size() && chunk.bounds[game_].In(chunk.cut).end <= position_) {
        ++game_;
      }
      // The chunk's search went on from a position at or before this one
      // (where it began, or the end of game game_ - 1) and found game game_
      // first, or nothing before the limit.
      if (game_ < chunk.bounds.size() && position_ <= chunk.bounds[game_].In(chunk.cut).start) {
        const TBounds match = chunk.bounds[game_].In(chunk.cut);
        if (game_ < chunk.games.size()) {
          take(match) = std::move(chunk.games[game_]);
        } else {
          reader.FillGame({TextOf(match), std::nullopt}, take(match));
        }
        ++game_;
        continue;
      }
      if (game_ == chunk.bounds.size() && chunk.toLimit) {
        position_ = chunk.limit;
        continue;
      }
    }
    // No fact applies: the position lies inside a match of the chunk, or
    // before where its search began, or past where its search was left
    // undecided, or the chunk was not read.
    if (placing == TPlacing::asRead) return;
    const std::optional<TGameMatch> game = reader.FindGame(text_, position_);
    if (!game) return;
    reader.FillGame(*game, take(*FactOf(position_, game).match));
  }
}

bool TChunkReader::Read(std::size_t k, TPlacing placing) {
  std::unique_lock lock(mutex_);
  if (placing == TPlacing::toEnd) changed_.wait(lock, [this, k] { return chunks_[k].done; });
  return chunks_[k].done;
}

// Buys: the games placed while the chunks are read, instead of after. Applies to every text
// read in chunks.
//
// The argument: Place walks the chunks in the order of the text, and looks at each one only
// once it is read (Read), under the lock that the reading thread takes when it is done; a
// chunk's games are taken (moved) from it then, as its reader no longer touches them. The
// calling thread places after each chunk that it reads, and here the rest.
TGameList TChunkReader::Join(TSequentialReader& reader) {
  Place(reader, TPlacing::toEnd);
  return std::move(games_);
}

}  // namespace

TGameList ReadInChunks(std::string_view text, std::size_t chunkSize, std::size_t threads,
                       TSequentialReader& reader, TChunkStart start,
                       std::vector<TGameBounds>* bounds) {
  TChunkReader chunks(text, chunkSize, threads, start, bounds);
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
  chunks.ReadChunks(reader, TPlacing::asRead);
  return chunks.Join(reader);
}

}  // namespace quorvel
