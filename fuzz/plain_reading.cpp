// Compiled into the library's plain copy, where the macro `quorvel` renames
// the library's namespace to quorvel_plain (see CMakeLists.txt): the
// library's headers are read under that name, and this file's own interface,
// in standard types only, under the fuzzer's.
#include "quorvel/common/exceptions.h"
#include "quorvel/pgn/pgn.h"
#undef quorvel

#include "plain_reading.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

namespace {

TGameText TextOf(const quorvel_plain::TChessGame& game) {
  TGameText text;
  for (const std::string_view line : game.TagPairs) text.tagLines.emplace_back(line);
  for (const quorvel_plain::TGroups& move : game.Moves) {
    const std::array<std::string_view, quorvel_plain::kGroupCount> values = move.Components();
    std::array<std::string, 6>& components = text.moves.emplace_back();
    for (std::size_t i = 0; i < components.size(); ++i) components[i] = values[i];
  }
  text.termination = game.Termination;
  return text;
}

}  // namespace

TPlainOutcome ReadPlainWay(std::string_view text) {
  TPlainOutcome outcome;
  try {
    for (const quorvel_plain::TChessGame& game : quorvel_plain::ParseGames(text)) {
      outcome.games.push_back(TextOf(game));
    }
  } catch (const quorvel_plain::Exception& error) {
    outcome.errorClass = error.ClassName();
    outcome.errorMessage = error.Message();
  }
  return outcome;
}

}  // namespace quorvel
