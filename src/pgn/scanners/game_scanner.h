#pragma once

#include <memory>
#include <vector>

#include "pgn/game/game_builder.h"
#include "pgn/match/matcher.h"
#include "pgn/scanners/move_splitter.h"

namespace quorvel {

// The game search with its usual attempt made without an engine, and the
// tag pairs and move records of the game found on the way: an engine's
// automaton takes longer over a game than this walk, and what the walk
// keeps spares the reader another.
//
// Contract: a matcher of searchGame that finds the same matches, with the
// same groups, as `engine`, a matcher of searchGame, does alone. A search
// first tries the first "[" from its start itself; when that attempt fails,
// the engine searches on from there. The engine also finds the groups other
// than 0, which the reader never asks for. `moves` walks the full moves
// (TMoveSplitter::ScanMoves), and `tagPairs` receives the tag pairs of
// each game walked, as `moves` keeps its records (TMoveSplitter::Walked
// tells which game that was), or none for a game of thousands; both must
// outlive the scanner.
//
// The argument: at a "[", the game pattern has one path that can succeed,
// taken without going back, so one forward walk decides the attempt.
// 1. Tag pairs: as for the tag-pair search (tag_pair_scanner.h), one path
//    per pair. The pairs repeat as long as they can; giving one back would
//    leave the full moves to begin at its "[", which none can.
// 2. Full moves: moves and move numbers are whole tokens (move_token_kind.h).
// 3. The choices: after a move the pattern may go on with a second move, a
//    move number or the marker, and these exclude each other at a token: a
//    move holds no dot and begins with none of "0", "*", "1-" and "1/", and
//    a move number begins with no marker. So the path taken is the only one
//    that could succeed; giving back whitespace leaves whitespace where
//    none of them can begin.
// 4. The match ends with the marker, whatever follows it.
std::unique_ptr<TMatcher> CreateGameScanner(std::unique_ptr<TMatcher> engine, TMoveSplitter& moves,
                                            std::vector<TTagPair>& tagPairs);

}  // namespace quorvel
