#pragma once

// Buys: the tokens of a game's move text taken in one tight loop, one load, one look-up and one
// store of records each. Applies to the known short tokens of full moves, not near the end.
//
// The run takes the tokens of the game scanner's loop over full moves
// (TGameScanner::MovesEnd) one after another, and stops before the first
// that it does not decide, handing it to that loop. Its argument: for each
// token that it takes it does what an iteration of that loop does, so the
// loop goes on from where the run stops as if it had taken those tokens.
// 1. Bounds: it takes a token only where kSlack bytes are left before
//    `end`, which is at most the text's end and the scan's horizon. So the
//    token begins before the horizon, its eight bytes and the byte after
//    them are in the text, and a token of up to seven bytes does not end at
//    the text's end.
// 2. The token: with all eight bytes ASCII and one of them up to the space,
//    the first such byte ends the token when it is \s, and the token's key
//    is its bytes, as TokenAt finds them (move_tokenizer.h). Anything else,
//    a longer token, a byte above 127 or one up to the space that is not
//    \s, is left to the loop.
// 3. The kind: the table's kind and records of the key are those that
//    TMoveSplitter::TakeToken gives. A key not in it is left to the loop,
//    which searches the token and remembers it, unless the token is a move
//    number, which TakeToken remembers as one, without records, and so
//    does the run.
// 4. The full move: a move after a number or after the number's first move,
//    or a number after anything but a number, goes on as in the loop; any
//    other token ends the full moves there, and is left to the loop, as is
//    a number where the records kept exceed `recordLimit`, which the loop
//    then drops.
// 5. The records of a move are added after those before it, in the order of
//    the text, and the next token begins after the run of \s that follows.

#include <cstddef>
#include <string_view>
#include <vector>

#include "pgn/scanners/move_record_cache.h"
#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// Where the scan of a game's full moves is: the start of the next token,
// and the moves of the full move being read, -1 before the first full move
// and 0 after a move number.
struct TMoveTextPlace {
  std::size_t at;
  int moves;
};

// The bytes that must be left before the run's end for it to take a token:
// the token's eight and the one after them.
inline constexpr std::size_t kMoveTextRunSlack = 9;

// Takes the tokens of `text` from `place` on, as long as it decides them
// (see above) and they begin at least kMoveTextRunSlack bytes before `end`
// (at most the text's size), adding the records of moves to `records`, and
// moves `place` past them. `cache` is the splitter's table of known tokens.
void RunMoveText(std::string_view text, std::size_t end, std::size_t recordLimit,
                 TMoveRecordCache& cache, TMoveTextPlace& place, std::vector<TGroups>& records);

}  // namespace quorvel
