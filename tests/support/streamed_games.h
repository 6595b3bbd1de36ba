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
#include "text_input.h"

namespace quorvel {

// The games that streaming `text` gives, all taken out of the stream.
inline TGameList StreamedGames(std::string_view text, const TParseOptions& options,
                               std::size_t piece = 0) {
  TGameStream stream(std::make_unique<TTextInput>(std::string(text), piece), options);
  TGameList games;
  while (TChessGame* game = stream.Next()) games.push_back(std::move(*game));
  return games;
}

}  // namespace quorvel
