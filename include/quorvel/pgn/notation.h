#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorvel {

// Which text the reader takes for a game.
enum class TNotation : std::uint8_t {
  // The five search patterns (search_patterns.h), exactly: tag pairs,
  // numbered moves in plain SAN and a termination marker. A game that holds
  // anything else is skipped silently. What the program reads.
  patterns,
  // PGN's import format as the readers of real files take it: tag pairs
  // with whitespace inside, escapes and empty values; move numbers with one
  // dot, three or more, or none, or no numbers at all; comments, glyphs,
  // suffix annotations, variations and "%" lines skipped; the marker that
  // ends the movetext. Skipped and incomplete games are reported to
  // TParseOptions::diagnostics. README.md has the table of both.
  standard,
};

// What the standard notation reports of a game that it skips, or of one
// that it reads without a termination marker.
struct TDiagnostic {
  // Where the fault lies in the whole text, both from 1: lines end with a
  // line feed, and the column counts bytes.
  std::size_t line = 0;
  std::size_t column = 0;
  // The text from there, up to the end of its line and at most 80 bytes.
  std::string text;
  // What is wrong, such as "unknown token" or "comment never closes".
  std::string message;
};

using TDiagnosticSink = std::function<void(const TDiagnostic&)>;

}  // namespace quorvel
