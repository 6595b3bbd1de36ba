#include "pgn/scanners/move_token_kind.h"

#include <cstddef>

#include "pgn/match/pattern_bytes.h"

namespace quorvel {

namespace {

// Whether `text` is a disambiguation (a file, a rank, a square or nothing)
// and an optional capture mark.
bool IsMovePrefix(std::string_view text) {
  if (text.ends_with('x')) text.remove_suffix(1);
  switch (text.size()) {
    case 0:
      return true;
    case 1:
      return IsFile(text[0]) || IsRank(text[0]);
    case 2:
      return IsFile(text[0]) && IsRank(text[1]);
    default:
      return false;
  }
}

// Whether the move pattern matches all of `token`. Each optional part at
// either end is told by bytes that no other part has: the piece by its
// capital, the check sign, the promotion by its "=".
bool IsMove(std::string_view token) {
  if (!token.empty() && IsPiece(token.front())) token.remove_prefix(1);
  if (!token.empty() && (token.back() == '+' || token.back() == '#')) token.remove_suffix(1);
  std::size_t size = token.size();
  if (size >= 2 && token[size - 2] == '=' && IsPromotionPiece(token[size - 1])) size -= 2;
  // The destination ends what is left: a square, or castling.
  if (size >= 2 && IsFile(token[size - 2]) && IsRank(token[size - 1])) {
    return IsMovePrefix(token.substr(0, size - 2));
  }
  token = token.substr(0, size);
  if (token.ends_with("O-O-O") && IsMovePrefix(token.substr(0, size - 5))) return true;
  return token.ends_with("O-O") && IsMovePrefix(token.substr(0, size - 3));
}

}  // namespace

bool IsMoveNumber(std::string_view token) {
  if (token.size() < 2 || token.back() != '.') return false;
  for (std::size_t i = 0; i + 1 < token.size(); ++i) {
    if (!IsPatternDigit(token[i])) return false;
  }
  return true;
}

TTokenKind KindOf(std::string_view token) {
  if (IsMove(token)) return TTokenKind::move;
  return IsMoveNumber(token) ? TTokenKind::moveNumber : TTokenKind::other;
}

}  // namespace quorvel
