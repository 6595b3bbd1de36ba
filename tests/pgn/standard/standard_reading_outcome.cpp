#include "standard_reading_outcome.h"

namespace quorvel {

TStandardOutcome StandardOutcome(std::string_view text, std::size_t threads,
                                 std::size_t chunkSize) {
  TStandardOutcome outcome;
  TParseOptions options{.threads = threads, .chunkSize = chunkSize};
  options.notation = TNotation::standard;
  options.diagnostics = [&outcome](const TDiagnostic& diagnostic) {
    outcome.diagnostics.push_back(std::to_string(diagnostic.line) + ":" +
                                  std::to_string(diagnostic.column) + " " + diagnostic.message +
                                  ": " + diagnostic.text);
  };
  for (const TChessGame& game : ParseGames(text, options)) {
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
  return outcome;
}

}  // namespace quorvel
