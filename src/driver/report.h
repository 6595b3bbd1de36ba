#pragma once

#include "driver/output_buffer.h"
#include "quorvel/pgn/read_games.h"

namespace quorvel {

// Writes the report of `games` to `output`: per game the line "White=" with
// the value of its White tag pair, its tag lines, one line per move record
// numbered from 0 with all six components, and its termination marker.
// Each game's memory is released once its lines are written: by the walk
// as it moves on, for games already read in a list by this call.
void WriteReport(TGameRange games, TOutputBuffer& output);
void WriteReport(TGameList games, TOutputBuffer& output);

}  // namespace quorvel
