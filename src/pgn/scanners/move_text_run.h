#pragma once

// Buys: the tokens of a game's move text taken in one tight loop, a block of 64 bytes at a
// time, with one look-up and one compare each. Applies to the known short tokens of full moves,
// not near the end.
//
// The run takes the tokens of the game scanner's loop over full moves
// (TGameScanner::MovesEnd) one after another, and stops before the first
// that it does not decide, handing it to that loop. Its argument: for each
// token that it takes it does what an iteration of that loop does, so the
// loop goes on from where the run stops as if it had taken those tokens.
// 1. Bounds: it reads blocks of 64 bytes that begin kSlack bytes or more
//    before `end`, which is at most the text's end and the scan's horizon,
//    and takes the tokens that end in a block. So each token begins before
//    the horizon and does not end at the text's end, and the eight bytes
//    from its start are in the text.
// 2. The tokens: the \s bytes of a block (space_bits.h) end its tokens, each
//    from the byte after the \s byte before it, or from the block's start,
//    which is a token's start or follows \s. Those between two \s bytes are
//    empty and passed over, as the loop passes over a run of \s. A token
//    that holds a byte up to the space or above 127 other than \s, or does
//    not end in the block, begins the next block, or is left to the loop
//    where no block can begin there. A token of up to seven bytes, all then
//    between the space and 128, has its bytes as its key, as TokenAt finds
//    it (move_tokenizer.h); a longer one is left to the loop.
// 3. The kind: the table's kind and records of the key are those that
//    TMoveSplitter::TakeToken gives. The slot where the key's look-up
//    begins holds them when its first word is the key with them, as the
//    table holds each key once. A key not in it is left to the loop, which
//    searches the token and remembers it, unless the token is a move
//    number, which TakeToken remembers as one, without records, and so
//    does the run.
// 4. The full move: a move after a number or after the number's first move,
//    or a number after anything but a number, goes on as in the loop; any
//    other token ends the full moves there, and is left to the loop, as is
//    a number where the records kept exceed `recordLimit`, which the loop
//    then drops. A number is taken at once only where the records of the
//    block's tokens cannot exceed the limit: a block holds at most 32.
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

// The bytes that must be left before the run's end for it to take the
// tokens of a block: the block's 64, and the eight of a token's key that
// begins at its end.
inline constexpr std::size_t kMoveTextRunSlack = 64 + 8;

// Takes the tokens of `text` from `place` on, as long as it decides them
// (see above) and they lie in blocks that begin at least kMoveTextRunSlack
// bytes before `end` (at most the text's size), adding the records of moves
// to the `count` records kept at the start of `records`, and moves `place`
// past them. The size of `records` is room made ahead, grown where the run
// needs more and kept by the caller from game to game, so that it is not
// made again for each. `cache` is the splitter's table of known tokens.
void RunMoveText(std::string_view text, std::size_t end, std::size_t recordLimit,
                 TMoveRecordCache& cache, TMoveTextPlace& place, std::vector<TGroups>& records,
                 std::size_t& count);

}  // namespace quorvel
