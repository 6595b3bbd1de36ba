#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/repeat.h"

namespace quorvel {

// Texts whose tag pairs run on in a chain to their end, where it finds no
// game, with a game in every few of its values that only an attempt begun
// inside a value finds; after each such game the next attempt begins on the
// chain. A search that scans the rest of the chain for each of them takes
// time quadratic in the text.
struct TTagPairChain {
  const char* name;
  std::string_view unit;  // repeated; holds one game
};

inline constexpr std::array<TTagPairChain, 8> kTagPairChains{{
    {"games in the values", "[A \"[B \"] [C \"] 1. e4 *\"] "},
    {"tabs", "[A\t\"[B\t\"]\t[C\t\"]\t1.\te4\t*\"]\t"},
    {"CR LF", "[A \"[B \"]\r\n[C \"]\r\n1. e4 1-0\"]\r\n"},
    {"games of two full moves", "[A \"[B \"] [C \"] 1. e4 e5 2. Nf3 Nc6 *\"] "},
    {"a tag pair after each game", "[A \"[B \"] [C \"] 1. e4 *\"] [D \"x\"] "},
    {"an attempt after each game", "[A \"[B \"] [C \"] 1. e4 * [D \"] "},
    {"games of two tag pairs in the values of three",
     "[A \"[B \"] [C \"] [D \"] [E \"] 1. e4 *\"] "},
    {"games of three tag pairs in the values of four",
     "[A \"[B \"] [C \"] [D \"] [E \"] [F \"] [G \"] 1. e4 *\"] "},
}};

// The chain's unit `count` times over, ended by text that is no game.
inline std::string ChainText(const TTagPairChain& chain, std::size_t count) {
  return Repeat(chain.unit, count) + "junk\n";
}

}  // namespace quorvel
