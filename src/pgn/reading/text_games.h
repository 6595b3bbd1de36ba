#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pgn/reading/sequential_reader.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// The threads that read a text of `textSize` bytes: one for a text of a
// chunk or less, and under a limit on the address space or data; else as
// many as `options` allow.
std::size_t ReadingThreads(std::size_t textSize, const TParseOptions& options);

// The bytes a thread reads at a time in a text of `textSize` bytes read on
// `threads` threads: about eight chunks a thread, from a quarter of a
// megabyte to four, unless `options` say.
std::size_t ChunkSize(std::size_t textSize, const TParseOptions& options, std::size_t threads);

// ParseGames(text, options) in the patterns notation, with `reader` as the
// calling thread's reader,
// and where the games' matches lie in `text` appended to `bounds` when
// given.
TGameList ReadTextGames(std::string_view text, const TParseOptions& options,
                        TSequentialReader& reader, std::vector<TGameBounds>* bounds);

}  // namespace quorvel
