/*
 * Opens an input by path or descriptor and gives its games one at a time. begin() fetches the
 * first game and Advance() each one after it, both through the stream's Next(), which releases the
 * game given before, so a game must be used before the range moves on.
 */
#include "quorvel/pgn/read_games.h"

#include <utility>

#include "fileio/input.h"
#include "pgn/stream/game_stream.h"

namespace quorvel {

TGameRange::TGameRange(std::unique_ptr<TGameStream> stream) : stream_(std::move(stream)) {}

TGameRange::TGameRange(TGameRange&& other) noexcept
    : stream_(std::move(other.stream_)),
      current_(std::exchange(other.current_, nullptr)),
      started_(std::exchange(other.started_, false)) {}

TGameRange& TGameRange::operator=(TGameRange&& other) noexcept {
  // Destroys the stream held before, which stops its reading thread and waits for it.
  stream_ = std::move(other.stream_);
  current_ = std::exchange(other.current_, nullptr);
  started_ = std::exchange(other.started_, false);
  return *this;
}

TGameRange::~TGameRange() = default;

TGameRange::iterator TGameRange::begin() {
  // A range moved from gives nothing.
  if (!started_ && stream_) {
    // Set before the fetch, so a repeated begin() gives current_ and skips no game.
    started_ = true;
    current_ = stream_->Next();
  }
  return {this, current_};
}

TChessGame* TGameRange::Advance() {
  current_ = stream_->Next();
  return current_;
}

TGameRange ReadGames(std::string_view path, const TParseOptions& options) {
  return TGameRange(std::make_unique<TGameStream>(OpenInput(path), options));
}

TGameRange ReadGames(int fd, const TParseOptions& options) {
  return TGameRange(std::make_unique<TGameStream>(OpenInput(fd), options));
}

}  // namespace quorvel
