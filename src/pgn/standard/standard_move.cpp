/*
 * Splits a token into move components by peeling it: the suffix annotation, the check sign and the
 * promotion from the end, the piece letter from the front, then the destination and the capture
 * sign from the end. What is left must be a valid disambiguation, or the token is no move.
 * Components not found stay empty. Only the spelling is judged, with no board to compare it with.
 */
#include "pgn/standard/standard_move.h"

#include <array>
#include <cstddef>

#include "pgn/game/move_record.h"
#include "pgn/match/pattern_bytes.h"

namespace quorvel {

namespace {

constexpr bool EndsWithSquare(std::string_view text) {
  return text.size() >= 2 && IsFile(text[text.size() - 2]) && IsRank(text.back());
}

// The promotion of a piece letter written without "=", as the record keeps it.
constexpr std::string_view PromotionOf(char piece) {
  switch (piece) {
    case 'N':
      return "=N";
    case 'B':
      return "=B";
    case 'R':
      return "=R";
    default:
      return "=Q";
  }
}

// `token` without the suffix annotation at its end, if it has one.
std::string_view WithoutSuffix(std::string_view token) {
  // The two-byte suffixes go first: taking one "!" off "e4!!" would leave "e4!", which is no move.
  for (const std::string_view suffix : {"!!", "??", "!?", "?!"}) {
    if (token.ends_with(suffix)) return token.substr(0, token.size() - 2);
  }
  if (token.ends_with('!') || token.ends_with('?')) token.remove_suffix(1);
  return token;
}

}  // namespace

std::optional<TGroups> StandardMove(std::string_view token) {
  std::array<std::string_view, kGroupCount> components;
  auto component = [&components](TGroupIndex index) -> std::string_view& {
    return components[index - kFirstGroup];
  };
  std::string_view rest = WithoutSuffix(token);
  if (!rest.empty() && (rest.back() == '+' || rest.back() == '#')) {
    component(groupCheck) = rest.substr(rest.size() - 1);
    rest.remove_suffix(1);
  }
  if (rest == "0-0" || rest == "0-0-0") {
    component(groupSquare) = rest.size() == 3 ? "O-O" : "O-O-O";
    return TMoveRecord::FromComponents(components);
  }
  const std::size_t size = rest.size();
  if (size >= 2 && rest[size - 2] == '=' && IsPromotionPiece(rest.back())) {
    component(groupPromotion) = rest.substr(size - 2);
    rest.remove_suffix(2);
  } else if (size >= 3 && IsPromotionPiece(rest.back()) &&
             EndsWithSquare(rest.substr(0, size - 1))) {
    component(groupPromotion) = PromotionOf(rest.back());
    rest.remove_suffix(1);
  }
  if (!rest.empty() && IsPiece(rest.front())) {
    component(groupPiece) = rest.substr(0, 1);
    rest.remove_prefix(1);
  }
  // "O-O-O" also ends with "O-O", so the longer castling is tried first; otherwise "O-" would be
  // left over and the move refused.
  std::size_t destination = 0;
  if (EndsWithSquare(rest)) {
    destination = 2;
  } else if (rest.ends_with("O-O-O")) {
    destination = 5;
  } else if (rest.ends_with("O-O")) {
    destination = 3;
  } else {
    return std::nullopt;
  }
  component(groupSquare) = rest.substr(rest.size() - destination);
  rest.remove_suffix(destination);
  if (rest.ends_with('x')) {
    component(groupCapture) = rest.substr(rest.size() - 1);
    rest.remove_suffix(1);
  }
  // "R1xe4" leaves "1" here, "Ng1f3" leaves "g1" and "e4" leaves nothing, all of which pass. Any
  // other remainder refuses the token.
  const bool disambiguation = rest.empty() ||
                              (rest.size() == 1 && (IsFile(rest[0]) || IsRank(rest[0]))) ||
                              (rest.size() == 2 && EndsWithSquare(rest));
  if (!disambiguation) return std::nullopt;
  component(groupDisambiguation) = rest;
  return TMoveRecord::FromComponents(components);
}

}  // namespace quorvel
