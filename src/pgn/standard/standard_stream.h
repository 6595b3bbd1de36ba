#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pgn/standard/diagnostic_writer.h"
#include "pgn/standard/standard_reader.h"
#include "pgn/standard/standard_reading.h"
#include "quorvel/pgn/notation.h"
#include "quorvel/pgn/parse_games.h"

namespace quorvel {

// The standard notation read from an input that arrives in pieces (the
// windows of a stream), with the games and diagnostics of reading the whole
// input at once.
//
// It holds the bytes from the first game that the input so far leaves
// undecided (a game that runs on past them, a comment whose "}" may come
// later) and reads them again once enough more have come: when they have
// doubled, so that a game of many windows costs reading it a few times,
// not once per window. So it holds about a window and the longest game, or
// the text up to a comment's close.
class TStandardStream {
 public:
  // Reports to `diagnostics`, which must outlive the stream; reads on up to
  // `threads` threads in chunks of `chunkSize` bytes, as ReadStandard.
  explicit TStandardStream(const TDiagnosticSink& diagnostics, std::size_t threads = 1,
                           std::size_t chunkSize = 0)
      : diagnostics_(diagnostics), threads_(threads), chunkSize_(chunkSize), reader_({}, 0) {}

  // Takes `bytes`, the next of the input, `last` when the input ends with
  // them, and appends to `games` those that the input so far decides.
  void Feed(std::string_view bytes, bool last, TGameList& games);

  // The bytes held.
  std::size_t Held() const { return buffer_.size(); }

 private:
  // Drops what lies before from_, but the byte before it, which tells
  // whether from_ begins a line.
  void DropRead();

  std::string buffer_;
  std::size_t offset_ = 0;     // where buffer_ begins in the input
  std::size_t from_ = 0;       // where reading goes on in buffer_
  bool started_ = false;       // whether the byte-order mark is decided
  std::size_t begin_ = 0;      // the reader's begin: the mark's end, or 0
  std::size_t undecided_ = 0;  // buffer_'s size when it was read last in vain
  const TDiagnosticSink& diagnostics_;
  std::size_t threads_;
  std::size_t chunkSize_;
  std::optional<TDiagnosticWriter> writer_;  // once begin_ is known
  TStandardReader reader_;
};

}  // namespace quorvel
