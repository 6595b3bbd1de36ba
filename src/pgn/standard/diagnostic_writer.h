#pragma once

#include <cstddef>
#include <string_view>

#include "pgn/standard/line_counter.h"
#include "pgn/standard/standard_reader.h"
#include "quorvel/pgn/notation.h"

namespace quorvel {

// The byte-order mark that the standard notation skips at the input's start.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Hands the findings of a reading to a diagnostics sink, in the order of
// the input, with their lines and columns in the whole input.
class TDiagnosticWriter {
 public:
  // `begin` as for TLineCounter. Nothing is reported when `sink` is unset.
  TDiagnosticWriter(std::size_t begin, const TDiagnosticSink& sink) : sink_(sink), lines_(begin) {}

  // Reports `finding`, whose position is in `part`, which holds the input
  // from `offset` on.
  void Report(std::string_view part, std::size_t offset, const TFinding& finding);

  // Counts the lines of `part` (as in Report) up to `position` in it, so
  // that the part up to there may be dropped.
  void Pass(std::string_view part, std::size_t offset, std::size_t position) {
    if (sink_) lines_.Locate(part, offset, offset + position);
  }

 private:
  const TDiagnosticSink& sink_;
  TLineCounter lines_;
};

}  // namespace quorvel
