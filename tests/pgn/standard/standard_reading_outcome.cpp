/*
 * Turns what the standard notation reads into plain strings, so that readings made in different
 * ways can be compared with ==. Both entry points collect diagnostics through a sink while they
 * read and write the games out afterwards; one parses the text whole, the other feeds it piece by
 * piece. Games and diagnostics keep their own order, but not their order relative to each other.
 */
#include "standard_reading_outcome.h"

#include "pgn/standard/standard_stream.h"

namespace quorvel {

namespace {

// The sink refers to `outcome`, which must outlive every reading that uses it.
TDiagnosticSink DiagnosticLines(TStandardOutcome& outcome) {
  return [&outcome](const TDiagnostic& diagnostic) {
    outcome.diagnostics.push_back(std::to_string(diagnostic.line) + ":" +
                                  std::to_string(diagnostic.column) + " " + diagnostic.message +
                                  ": " + diagnostic.text);
  };
}

void AddGames(const TGameList& games, TStandardOutcome& outcome) {
  for (const TChessGame& game : games) {
    std::string line;
    for (std::size_t i = 0; i < game.TagPairs.Count(); ++i) {
      if (i != 0) line += ';';
      line.append(game.TagPairs.Line(i));
    }
    line += " |";
    for (const TGroups& move : game.Moves) {
      line += ' ';
      for (const std::string_view component : move.Components()) line.append(component);
    }
    line.append(" | ").append(game.Termination);
    outcome.games.push_back(line);
  }
}

}  // namespace

TStandardOutcome StandardOutcome(std::string_view text, std::size_t threads,
                                 std::size_t chunkSize) {
  TStandardOutcome outcome;
  TParseOptions options{.threads = threads, .chunkSize = chunkSize};
  options.notation = TNotation::standard;
  options.diagnostics = DiagnosticLines(outcome);
  AddGames(ParseGames(text, options), outcome);
  return outcome;
}

TStandardOutcome StreamedOutcome(std::string_view text, std::size_t window, std::size_t threads,
                                 std::size_t chunkSize) {
  TStandardOutcome outcome;
  const TDiagnosticSink sink = DiagnosticLines(outcome);
  TStandardStream stream(sink, threads, chunkSize);
  TGameList games;
  std::size_t at = 0;
  // Runs once even for an empty text, so the stream still gets its last piece. `at` moves on
  // before Feed, so the flag is true for the final piece alone: 10 bytes in windows of 4 give
  // pieces of 4, 4 and 2. `window` must not be 0, or `at` would never advance.
  do {
    const std::string_view piece = text.substr(at, window);
    at += piece.size();
    stream.Feed(piece, at == text.size(), games);
  } while (at < text.size());
  AddGames(games, outcome);
  return outcome;
}

}  // namespace quorvel
