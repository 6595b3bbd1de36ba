#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

// What a token (a run of bytes outside \s) that whitespace follows can be in
// the full moves of a game: a move, a move number with its dot, or neither.
//
// A move of the full-move pattern takes no whitespace and must be followed
// by some, so it takes a whole token: the token is a move when the move
// pattern matches all of it. A move number with its dot is likewise a whole
// token, of digits and a dot. The two exclude each other, as a move never
// holds a dot.
enum class TTokenKind : std::uint8_t { other, moveNumber, move };

TTokenKind KindOf(std::string_view token);

// Whether `token` is a move number with its dot: digits, then the dot.
bool IsMoveNumber(std::string_view token);

}  // namespace quorvel
