#include "driver/report.h"

#include <cstddef>

#include "pgn/move_groups.h"

namespace {

void WriteGame(const TChessGame& game, TOutputBuffer& output) {
  output.Statement("White=", game.TagPairs.Find("White"), '\n');
  const TTagList& tags = game.TagPairs;
  for (std::size_t line = 0; line < tags.Count(); ++line) {
    output.Statement(tags.Name(line), '=', tags.Value(line), '\n');
  }
  const TMoveList& moves = game.Moves;
  for (std::size_t k = 0; k < moves.Count(); ++k) {
    const TGroups& move = moves[k];
    output.Statement(k, ". ");
    for (TGroupIndex group = kFirstGroup; group <= kLastGroup; ++group) {
      output.Statement(GroupNames[group], "=[", move[group], "] ");
    }
    output.Statement('\n');
  }
  output.Statement(game.Termination, '\n');
}

}  // namespace

void WriteReport(const TGameList& games, TOutputBuffer& output) {
  for (const TChessGame& game : games) WriteGame(game, output);
}
