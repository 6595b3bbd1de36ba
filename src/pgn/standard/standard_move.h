#pragma once

#include <optional>
#include <string_view>

#include "quorvel/pgn/move_groups.h"

namespace quorvel {

// The record of `token`, a run of bytes of the standard notation's movetext
// that holds no move number, when it is a move; nothing when it is not.
//
// A move is what the move pattern matches as a whole, split into the same
// six components, and also castling with zeros ("0-0", "0-0-0") and a
// promotion without "=" ("e8Q"), which come out as "O-O", "O-O-O" and
// "=Q". A suffix annotation at the end ("!", "?", "!!", "??", "!?", "?!") is
// dropped.
std::optional<TGroups> StandardMove(std::string_view token);

}  // namespace quorvel
