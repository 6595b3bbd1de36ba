#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>

#include "chess_game.h"
#include "parse_games.h"

namespace quorvel {

class TGameStream;

// The games of a PGN input, read as it streams in: an input range, walked
// once, that gives the games of ParseGames(TFile::ReadText(path), options)
// in the same order, with the same tag pairs, moves and terminations, in
// either notation. The standard notation's diagnostics are those of
// ParseGames too, made on the caller's thread as the walk reaches the
// window that decides them.
//
//   for (const quorvel::TChessGame& game : quorvel::ReadGames("games.pgn.zst"))
//     use(game.TagPairs.Find("White"), game.Moves.Count(), game.Termination);
//
// The input is read a window at a time (TParseOptions::windowSize, 16 MiB
// by default), its games found on as many threads as `options` allow while
// the caller walks those of the window before, so the memory held stays a
// few windows whatever the input's size; a game longer than a window is
// held whole while it is read. A file, a pipe, a FIFO or a socket is read
// with read(2) from start to end; a device by its size, as ReadText does.
// Input that begins as a gzip or a zstd stream is read as the text it holds.
//
// A game lives until the iterator moves on: the reference that it gives is
// the caller's until then, and a caller who wants to keep a game moves it
// out (TChessGame kept = std::move(*it)). Ending the walk early, or
// destroying the range, stops the reading and closes the input.
//
// Errors, as the program reports them:
// - EFOpenError from ReadGames(path) when the file cannot be opened or
//   another process holds it locked; the lock is held until the range is
//   destroyed.
// - ERegexError ("Input string is empty") from begin() when the input holds
//   no bytes, before any game; in the standard notation an empty input
//   gives no games.
// - EReadError ("Stream read error") from begin() or from moving on, when
//   reading fails or the compressed data is truncated or corrupt: after the
//   games of the text before the failure.
// - EOutOfMemory or std::bad_alloc from begin() or from moving on.
// After an error the range gives no more games.
class TGameRange {
 public:
  class iterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = TChessGame;
    using difference_type = std::ptrdiff_t;
    using reference = TChessGame&;
    using pointer = TChessGame*;

    iterator() = default;

    TChessGame& operator*() const { return *game_; }
    TChessGame* operator->() const { return game_; }
    iterator& operator++() {
      game_ = range_->Advance();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& it, std::default_sentinel_t) {
      return it.game_ == nullptr;
    }

   private:
    friend class TGameRange;
    iterator(TGameRange* range, TChessGame* game) : range_(range), game_(game) {}

    TGameRange* range_ = nullptr;
    TChessGame* game_ = nullptr;
  };

  QUORVEL_API TGameRange(TGameRange&& other) noexcept;
  QUORVEL_API TGameRange& operator=(TGameRange&& other) noexcept;
  QUORVEL_API ~TGameRange();

  // The first game not yet passed; reads the first window at the first call.
  QUORVEL_API iterator begin();
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  friend TGameRange ReadGames(std::string_view path, const TParseOptions& options);
  friend TGameRange ReadGames(int fd, const TParseOptions& options);

  explicit TGameRange(std::unique_ptr<TGameStream> stream);
  // Releases the current game and gives the next, or null at the end.
  QUORVEL_API TChessGame* Advance();

  std::unique_ptr<TGameStream> stream_;
  TChessGame* current_ = nullptr;
  bool started_ = false;
};

// The games of the file at `path`, opened and locked at the call as
// TFile::ReadText opens it.
QUORVEL_API TGameRange ReadGames(std::string_view path, const TParseOptions& options = {});

// The games of what `fd` gives from where it stands; the caller keeps it
// open until the range is destroyed. No lock is taken.
QUORVEL_API TGameRange ReadGames(int fd, const TParseOptions& options = {});

}  // namespace quorvel
