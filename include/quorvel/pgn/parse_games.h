#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "chess_game.h"
#include "notation.h"

namespace quorvel {

// The games of a text, in the order in which they stand in it.
using TGameList = std::vector<TChessGame>;

// What ParseGames and ReadGames read and how they divide their work.
// `notation` and `diagnostics` change which games come out; `threads`,
// `chunkSize` and `windowSize` change only how fast.
struct TParseOptions {
  // The threads that read at once, the calling thread among them; 0 for as
  // many as the process may run on (its CPU affinity, limited by a control
  // group's CPU quota). 1 reads on the calling thread alone.
  std::size_t threads = 0;
  // The bytes of text a thread reads at a time; 0 for the reader's own
  // choice, from a quarter of a megabyte to a few. For tests, which make it
  // small so that short texts are cut everywhere.
  std::size_t chunkSize = 0;
  // The notation the games are read in.
  TNotation notation = TNotation::patterns;
  // Called for every game that the standard notation skips or reads without
  // a termination marker, on the calling thread, in the order of the text,
  // before ParseGames returns. Unset, nothing is reported. The patterns
  // notation reports nothing.
  TDiagnosticSink diagnostics{};
  // For ReadGames: the bytes of input held at a time; 0 for the reader's
  // own choice, 16 MiB. A game longer than that makes the window grow
  // while it is read. For tests, which make it tiny so that every game
  // spans windows.
  std::size_t windowSize = 0;
};

// Finds every game in `text` that `options.notation` reads and returns them,
// each with its tag pairs, its moves and its termination marker. Text around
// and between games, and games that break the notation, are skipped (in the
// standard notation with a diagnostic); a text without games gives an empty
// list.
//
// A text of more than a quarter of a megabyte is read in chunks on threads
// that the call starts, and joins before it returns: as many as `options`
// allow, with the same outcome as on one thread. Where a thread cannot be
// started it reads with those there are, the calling thread at least. Under
// a limit on the process's address space or data it reads on the calling
// thread alone, since every further thread reserves address space (its
// stack, and with glibc a malloc arena of 64 MB) that the limit may not
// hold. The threads it starts have stacks of 1 MiB whatever RLIMIT_STACK
// says; when the calling thread has less than 256 KiB of stack free (a main
// thread under a stack limit below 512 KiB), the reading runs on such a
// thread, which the call waits for. ParseGames(text) is
// ParseGames(text, {}).
//
// In the standard notation an empty text gives an empty list. In the
// patterns notation an empty text raises ERegexError ("Input string is empty"); running out of
// memory raises EOutOfMemory or std::bad_alloc.
QUORVEL_API TGameList ParseGames(std::string_view text);
QUORVEL_API TGameList ParseGames(std::string_view text, const TParseOptions& options);

}  // namespace quorvel
