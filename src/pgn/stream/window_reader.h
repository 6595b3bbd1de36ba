#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "fileio/input.h"
#include "fileio/page_aligned_buffer.h"
#include "pgn/reading/sequential_reader.h"
#include "pgn/standard/standard_stream.h"
#include "pgn/stream/open_attempt.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// The games of an input, found a window of it at a time, on every core as
// ParseGames finds them: together, the games of ParseGames on the whole
// text, whatever the window's size.
//
// Each window holds the text from where the game search on the whole text
// stands. Its games are found as in a text of their own, and those that
// begin before the first open attempt (open_attempt.h) are the true ones;
// the text from that attempt on, or nothing when there is none, is carried
// into the next window. A window that carries more than half of itself
// grows to twice its size before it is read again, so a game, or a failing
// attempt, longer than the window is never cut, and costs a few times its
// own bytes. The last window, ending with the input, decides everything.
class TWindowReader {
 public:
  // Reads `input`, which must outlive the reader.
  TWindowReader(TInput& input, const TParseOptions& options);

  // The next window's games, in text order, in `games` (perhaps none);
  // false when the input has ended and every game has been given. An empty
  // input raises ERegexError ("Input string is empty") at the first call,
  // in the patterns notation;
  // the input's EReadError passes through, and running out of memory raises
  // EOutOfMemory or std::bad_alloc.
  bool Next(TGameList& games);

 private:
  // Reads until the window is full, the input ends or fails; a failure is
  // kept for the next call, after the games of what was read before it.
  void Fill();
  // Of the games found in the window, how many are decided, and where the
  // search on the whole text goes on.
  std::size_t Decided(std::string_view text, std::size_t& resume);
  // Keeps the window's bytes from `resume` on as the next window's start.
  void Carry(std::size_t resume);
  void Resize(std::size_t capacity);
  // Next in the standard notation.
  bool NextStandard(std::string_view text, TGameList& games);
  char* Text() const { return window_->Data() + start_; }

  TInput& input_;
  TParseOptions options_;
  std::size_t windowSize_;
  TSequentialReader reader_;
  // Made for the first window that the input does not end in: a shorter
  // input never compiles its pattern.
  std::unique_ptr<TOpenAttempt> openAttempt_;
  std::unique_ptr<TStandardStream> standard_;
  // The window's text lies from start_ on, and began at offset_ in the
  // input; it may take capacity_ bytes.
  std::unique_ptr<TPageAlignedBuffer> window_;
  std::size_t start_ = 0;
  std::uint64_t offset_ = 0;
  std::size_t capacity_ = 0;
  std::size_t held_ = 0;
  bool started_ = false;
  bool ended_ = false;
  bool done_ = false;
  std::exception_ptr failure_;
  std::vector<TGameBounds> bounds_;
};

}  // namespace quorvel
