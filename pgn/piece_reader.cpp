#include "pgn/piece_reader.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Memory straight from the system, returned to it when freed. Join moves
// each piece's games into the result and frees the piece's lists as it
// passes them; from a malloc arena their pages would stay with the process,
// which would then hold the games' list twice at the end.
template <typename T>
struct TSystemAllocator {
  using value_type = T;

  TSystemAllocator() = default;
  template <typename U>
  explicit TSystemAllocator(const TSystemAllocator<U>&) {}

  T* allocate(std::size_t count) {
    void* memory = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t count) noexcept { munmap(memory, count * sizeof(T)); }

  friend bool operator==(const TSystemAllocator&, const TSystemAllocator&) = default;
};

template <typename T>
using TPieceList = std::vector<T, TSystemAllocator<T>>;

// Where a piece's match lies, in half the bytes of TBounds, as a piece
// keeps one for each of its games until Join: from the piece's cut, and its
// length.
struct TPieceMatch {
  std::uint32_t start = 0;
  std::uint32_t length = 0;

  // Nothing for a match that it cannot hold (one of gigabytes).
  static std::optional<TPieceMatch> Of(TBounds match, std::size_t cut) {
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (match.start - cut > kMost || match.end - match.start > kMost) return std::nullopt;
    return TPieceMatch{static_cast<std::uint32_t>(match.start - cut),
                       static_cast<std::uint32_t>(match.end - match.start)};
  }

  TBounds In(std::size_t cut) const { return {cut + start, cut + start + length}; }
};

struct TPiece {
  std::size_t cut = 0;
  std::size_t limit = 0;  // the next cut, or the text's end
  // Where its search began: the cut, or the end of an earlier piece's game
  // that reaches past the cut.
  std::size_t from = 0;
  // Where the matches found from there that begin before the limit lie, and
  // the games read from them: all but one that ends past the limit. That one
  // is left for Join to read if it is a true game: in the pieces that a long
  // game spans, each piece's first match may be the rest of that game, and
  // each would hold a copy.
  TPieceList<TPieceMatch> bounds;
  TPieceList<TChessGame> games;
  // Whether the piece was read to its end; if not, it holds nothing.
  bool read = false;
};

// A cut at a line that begins with "[" is mostly where a game begins, where
// the pieces agree at once; where none is near the size, any place serves.
std::vector<TPiece> CutPieces(std::string_view text, std::size_t pieceSize) {
  std::vector<std::size_t> cuts{0};
  for (std::size_t target = pieceSize; target < text.size(); target = cuts.back() + pieceSize) {
    const std::string_view near = text.substr(target - 1, pieceSize / 2 + 1);
    const std::size_t line = near.find("\n[");
    const std::size_t cut = line == std::string_view::npos ? target : target + line;
    if (cut >= text.size()) break;
    cuts.push_back(cut);
  }
  std::vector<TPiece> pieces(cuts.size());
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    pieces[k].cut = cuts[k];
    pieces[k].limit = k + 1 < cuts.size() ? cuts[k + 1] : text.size();
  }
  return pieces;
}

class TPieceReader {
 public:
  TPieceReader(std::string_view text, std::size_t pieceSize, TPieceStart start)
      : text_(text), pieces_(CutPieces(text, pieceSize)), start_(start) {}

  // Reads pieces until none is left; never raises.
  void ReadPieces(TSequentialReader& reader);

  // The true games, from the pieces' games where their facts apply.
  TGameList Join(TSequentialReader& reader);

 private:
  TFact Search(TSequentialReader& reader, std::size_t from) const;
  std::string_view TextOf(TBounds match) const {
    return text_.substr(match.start, match.end - match.start);
  }
  // Whether the piece was read to its end; if not, Join reads it alone.
  bool ReadPiece(TSequentialReader& reader, TPiece& piece);
  void Publish(const TFact& fact);
  std::optional<TFact> Latest();

  std::string_view text_;
  std::vector<TPiece> pieces_;
  TPieceStart start_;
  std::mutex mutex_;
  std::size_t next_ = 0;  // the next piece to read
  // The fact that reaches furthest into the text among those that pieces
  // have published.
  std::optional<TFact> latest_;
};

void TPieceReader::ReadPieces(TSequentialReader& reader) {
  for (;;) {
    TPiece* piece = nullptr;
    {
      const std::lock_guard lock(mutex_);
      if (next_ == pieces_.size()) return;
      piece = &pieces_[next_++];
    }
    try {
      piece->read = ReadPiece(reader, *piece);
    } catch (...) {
      // Left to the true search, which meets the error again if it is one.
      piece->read = false;
    }
    if (!piece->read) {
      TPieceList<TChessGame>().swap(piece->games);
      TPieceList<TPieceMatch>().swap(piece->bounds);
    }
  }
}

TFact TPieceReader::Search(TSequentialReader& reader, std::size_t from) const {
  if (!reader.FindGame(text_, from)) return {from, std::nullopt};
  const std::string_view game = reader.GameText();
  const auto start = static_cast<std::size_t>(game.data() - text_.data());
  return {from, TBounds{start, start + game.size()}};
}

// A piece's last search is published: one that runs far past the piece, to
// the end of a long game or through text where no game begins, would
// otherwise be run again by every piece it passes. A later piece whose cut
// lies after the fact's position starts from it:
// - when the match begins at or past the cut (or there is none), that is
//   the leftmost match from the cut as well;
// - when the match spans the cut, the piece goes on from its end, as the
//   true search does if the match is a true game; if not, the pieces
//   disagree there, and Join runs the true search through the piece.
bool TPieceReader::ReadPiece(TSequentialReader& reader, TPiece& piece) {
  std::optional<TFact> fact;
  if (start_ == TPieceStart::published) fact = Latest();
  piece.from = piece.cut;
  if (fact && fact->from <= piece.cut) {
    if (fact->match && fact->match->start < piece.cut) {
      piece.from = std::max(piece.cut, fact->match->end);
      fact.reset();
    }
  } else {
    fact.reset();
  }
  if (!fact) {
    if (piece.from >= piece.limit) return true;
    fact = Search(reader, piece.from);
  }
  // Room for games of a few hundred bytes; unused pages cost nothing.
  const std::size_t estimate = (piece.limit - piece.cut) / 256 + 16;
  piece.games.reserve(estimate);
  piece.bounds.reserve(estimate);
  while (fact->match && fact->match->start < piece.limit) {
    const TBounds match = *fact->match;
    const auto kept = TPieceMatch::Of(match, piece.cut);
    if (!kept) return false;
    piece.bounds.push_back(*kept);
    // A match that ends past the limit ends the piece: what follows it
    // belongs to the pieces it reaches into.
    if (match.end > piece.limit) {
      Publish(*fact);
      return true;
    }
    reader.ReadGame(TextOf(match), piece.games.emplace_back());
    if (match.end == piece.limit) return true;
    fact = Search(reader, match.end);
  }
  Publish(*fact);
  return true;
}

void TPieceReader::Publish(const TFact& fact) {
  const std::lock_guard lock(mutex_);
  if (!latest_ || latest_->from < fact.from) latest_ = fact;
}

std::optional<TFact> TPieceReader::Latest() {
  const std::lock_guard lock(mutex_);
  return latest_;
}

TGameList TPieceReader::Join(TSequentialReader& reader) {
  // Each piece's games and at most one that it left unread.
  std::size_t count = pieces_.size();
  for (const TPiece& piece : pieces_) count += piece.games.size();
  TGameList games;
  games.reserve(count);
  // The true search's position, the piece it lies in, and that piece's
  // first game not yet behind it.
  std::size_t position = 0;
  std::size_t k = 0;
  std::size_t i = 0;
  while (position < text_.size()) {
    while (k + 1 < pieces_.size() && pieces_[k + 1].cut <= position) {
      TPieceList<TChessGame>().swap(pieces_[k].games);
      TPieceList<TPieceMatch>().swap(pieces_[k].bounds);
      ++k;
      i = 0;
    }
    TPiece& piece = pieces_[k];
    if (piece.read && piece.from <= position) {
      while (i < piece.bounds.size() && piece.bounds[i].In(piece.cut).end <= position) ++i;
      // The piece's search went on from a position at or before this one
      // (where it began, or the end of game i - 1) and found game i first,
      // or nothing before the limit.
      if (i < piece.bounds.size() && position <= piece.bounds[i].In(piece.cut).start) {
        const TBounds match = piece.bounds[i].In(piece.cut);
        if (i < piece.games.size()) {
          games.push_back(std::move(piece.games[i]));
        } else {
          reader.ReadGame(TextOf(match), games.emplace_back());
        }
        position = match.end;
        ++i;
        continue;
      }
      if (i == piece.bounds.size()) {
        position = piece.limit;
        continue;
      }
    }
    // No fact applies: the position lies inside a match of the piece, or
    // before where its search began, or the piece was not read.
    const TFact fact = Search(reader, position);
    if (!fact.match) break;
    const TBounds match = *fact.match;
    reader.ReadGame(TextOf(match), games.emplace_back());
    position = match.end;
  }
  return games;
}

}  // namespace

TGameList ReadInPieces(std::string_view text, std::size_t pieceSize, std::size_t threads,
                       TSequentialReader& reader, TPieceStart start) {
  TPieceReader pieces(text, pieceSize, start);
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(threads - 1);
      while (helpers.size() + 1 < threads) {
        helpers.emplace_back([&pieces] {
          try {
            TSequentialReader own;
            pieces.ReadPieces(own);
          } catch (...) {
            // Without matchers of its own the thread reads nothing; the
            // others take its pieces.
          }
        });
      }
    } catch (const std::system_error&) {
      // A process or address-space limit: the threads started do the work.
    } catch (const std::bad_alloc&) {
    }
    pieces.ReadPieces(reader);
  }
  return pieces.Join(reader);
}

}  // namespace quorvel
