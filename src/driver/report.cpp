#include "driver/report.h"

#include <cstddef>

#include "quorvel/pgn/move_groups.h"

namespace quorvel {

namespace {

// Buys: each component's name written as a constant of known length.
// Applies: to the six components of every move line, the bulk of a report.
//
// Unrolled, the loop over the component indices has a constant index in
// each of its six copies, so GroupNames[group] is a known text: its length
// adds a constant to the statement's test for room, and its copy becomes a
// few moves instead of a loop over an unknown length.
void WriteComponentsUnrolled(const TGroups& move, TOutputBuffer& output) {
  const auto texts = move.Components();
#pragma GCC unroll 6
  for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
    output.Statement(GroupNames[group], "=[", texts[group - kFirstGroup], "] ");
  }
}

void WriteMove(std::size_t k, const TGroups& move, TOutputBuffer& output) {
  output.Statement(k, ". ");
  WriteComponentsUnrolled(move, output);
  output.Statement('\n');
}

void WriteGame(const TChessGame& game, TOutputBuffer& output) {
  output.Statement("White=", game.TagPairs.Find("White"), '\n');
  const TTagLines& tags = game.TagPairs;
  for (std::size_t line = 0; line < tags.Count(); ++line) {
    output.Statement(tags.Name(line), '=', tags.Value(line), '\n');
  }
  std::size_t k = 0;
  for (const TGroups& move : game.Moves) WriteMove(k++, move, output);
  output.Statement(game.Termination, '\n');
}

}  // namespace

// The walk releases each game while a writer thread still hands over the
// lines before it, rather than all at the end, when nothing else runs
// beside the frees.
void WriteReport(TGameRange games, TOutputBuffer& output) {
  for (const TChessGame& game : games) WriteGame(game, output);
}

void WriteReport(TGameList games, TOutputBuffer& output) {
  for (TChessGame& game : games) {
    WriteGame(game, output);
    game = TChessGame();
  }
}

}  // namespace quorvel
