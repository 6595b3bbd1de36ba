#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pgn/reading/sequential_reader.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// Buys: a long text read on every core, with the outcome of one thread. Applies to texts longer
// than a chunk, unless the process runs on one core or under a memory limit (parse_games.cpp).
//
// Reads `text` in chunks of about `chunkSize` bytes, smaller ones toward its
// end, on up to `threads` threads, `reader`'s (the calling thread) among them,
// and gives exactly the games that reader.ReadAll(text) gives, whatever the
// text.
//
// The argument. A game search from a position finds the leftmost match that
// begins there or later, and that match depends only on the text from there
// on. Each chunk is searched from its cut (or from where an earlier chunk's
// published search places it, see chunked_reading.cpp) as if a search arrived
// there, up to the first match that begins at or past the next cut; so each
// search there records a fact: from position q (where the chunk began, or
// the end of a match), the leftmost match is m (or none before the next
// cut), no match beginning in between. Then the true search, arriving at a position p with
// q <= p <= start(m), finds m as well, and goes on from end(m) as the chunk
// did; a p between the end of the chunk's last match and the next cut goes
// on as from that cut. So the true games are found by walking the facts from
// the text's start and taking the chunks' games while they apply. Where none
// applies (p fell inside a match of the chunk, as when the previous chunk's
// last game ends past the cut, or the chunk could not be read), the true
// search runs from p, and its games are read, until it reaches a position
// where a fact applies again. A game that spans chunks is found whole by the
// chunk where it begins.
//
// Linear time. A chunk's searches scan no further than a chunk's length past
// the next cut: a search that would is left undecided, and the chunk ends
// there, its last fact missing, for the true search. So the chunks scan at
// most twice the text in all, and the true search, whose searches come at
// growing positions, scans what they left once (game_scanner.h): a chain of
// tag pairs that runs through the rest of the text costs each chunk at most
// two chunks' length, and the true search one scan.
//
// The threads that cannot be started are done without. A chunk that fails
// (running out of memory, say) is left to the true search, which raises the
// error where reading on one thread would.
//
// `start` says where a chunk's search begins: where the facts that earlier
// chunks have published place it (see chunked_reading.cpp), or always at its
// cut; the latter for tests, so that chunks that disagree meet in Join
// however the threads run.
enum class TChunkStart : std::uint8_t { published, cut };

// Where the games' matches lie is appended to `bounds` when given.
TGameList ReadInChunks(std::string_view text, std::size_t chunkSize, std::size_t threads,
                       TSequentialReader& reader, TChunkStart start = TChunkStart::published,
                       std::vector<TGameBounds>* bounds = nullptr);

}  // namespace quorvel
