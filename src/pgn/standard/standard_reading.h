#pragma once

#include <cstddef>
#include <string_view>

#include "pgn/standard/diagnostic_writer.h"
#include "pgn/standard/standard_reader.h"
#include "quorvel/pgn/notation.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// Every game of `text` in the standard notation, with a diagnostic to
// `diagnostics` (when set) for each one skipped or read without a marker,
// in text order on the calling thread. With more than one thread, the text
// is read in chunks of about `chunkSize` bytes on up to `threads` threads,
// with the outcome of reading it on one.
//
// The argument. Each chunk is read from its cut as if reading were between
// games there, and keeps its games with where each began. The true reading
// goes on from the text's start; where it begins a game at the very place
// where a chunk began one, it was between games there as the chunk was, so
// it reads what the chunk read from there (standard_reader.h) and takes the
// chunk's games. Where it begins a game at a place where the chunk began
// none (the chunk's cut fell inside a game, a comment or a variation, and
// its reading from there went astray, or it stopped at its limit), the state
// at the cut disagrees, and the true reading reads that game itself and
// checks again where the next one begins. A chunk stops where it would have
// to read far past its end, so no part of the text is read by many.
TGameList ReadStandard(std::string_view text, std::size_t threads, std::size_t chunkSize,
                       const TDiagnosticSink& diagnostics);

// The same for a part of an input: appends to `games` those that `reader`
// (made or reset for `text`, the input from `offset` on) reads from `from`,
// between games, reporting their findings to `writer`, and returns where it
// stopped: the text's size, or where a game that the text leaves undecided
// begins.
std::size_t ReadStandardGames(TStandardReader& reader, std::string_view text, std::size_t from,
                              std::size_t offset, std::size_t threads, std::size_t chunkSize,
                              TDiagnosticWriter& writer, TGameList& games);

}  // namespace quorvel
