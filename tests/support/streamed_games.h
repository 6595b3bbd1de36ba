#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "fileio/input.h"
#include "pgn/stream/game_stream.h"
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// An input of a text held in memory, given at most `piece` bytes a read,
// and failing as a source does once `failAt` bytes have been given.
class TTextInput final : public TInput {
 public:
  explicit TTextInput(std::string text, std::size_t piece = 0,
                      std::size_t failAt = std::string::npos)
      : text_(std::move(text)), piece_(piece), failAt_(failAt) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (given_ >= failAt_) throw EReadError("Stream read error", 0);
    std::size_t count = std::min({size, text_.size() - given_, failAt_ - given_});
    if (piece_ != 0) count = std::min(count, piece_);
    std::memcpy(buffer, text_.data() + given_, count);
    given_ += count;
    return count;
  }
  void Interrupt() noexcept override {}

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t failAt_;
  std::size_t given_ = 0;
};

// The games that streaming `text` gives, all taken out of the stream.
inline TGameList StreamedGames(std::string_view text, const TParseOptions& options,
                               std::size_t piece = 0) {
  TGameStream stream(std::make_unique<TTextInput>(std::string(text), piece), options);
  TGameList games;
  while (TChessGame* game = stream.Next()) games.push_back(std::move(*game));
  return games;
}

}  // namespace quorvel
