#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A game in standard types only, so that the fuzzers can compare the games
// of readers that share no types with ParseGames: the reference readers and
// the library's plain copy.
struct TGameText {
  std::vector<std::string> tagLines;              // in list order
  std::vector<std::array<std::string, 6>> moves;  // the six components of each
  std::string termination;

  friend bool operator==(const TGameText&, const TGameText&) = default;
};

// The game text of a TChessGame of either copy of the library.
template <typename Game>
TGameText TextOf(const Game& game) {
  TGameText text;
  for (const std::string_view line : game.TagPairs) text.tagLines.emplace_back(line);
  for (const auto& move : game.Moves) {
    const auto components = move.Components();
    std::array<std::string, 6>& texts = text.moves.emplace_back();
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = components[i];
  }
  text.termination = game.Termination;
  return text;
}

template <typename Games>
std::vector<TGameText> TextsOf(const Games& games) {
  std::vector<TGameText> texts;
  texts.reserve(games.size());
  for (const auto& game : games) texts.push_back(TextOf(game));
  return texts;
}

}  // namespace quorvel
