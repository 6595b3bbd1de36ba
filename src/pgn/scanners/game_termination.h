#pragma once

// Buys: a game's termination from its tag section and its last byte, without the termination
// search over its moves nor a matcher's calls. Applies to every game match, with the fast paths.
//
// Contract: GameTermination(gameText, tagSectionMarker) is the whole match
// of the termination search over `gameText`, a match of the game search,
// where `tagSectionMarker` is that search's match in the game's tag section
// (the text up to the end of its tag pairs as the tag search finds them),
// empty when there is none (tag_section_scan.h).
//
// The argument: the termination search finds the first place where a marker
// ("1-0", "0-1", "1/2-1/2" or "*") begins, and the first of them that begins
// there (termination_scanner.h).
// 1. The tag section. It ends with the "]" of its last pair, and no marker
//    holds a "]", so a marker that begins in it ends in it too: the search
//    over the tag section alone finds the same first marker there, if any.
// 2. The rest. The game pattern leaves there whitespace, full moves and its
//    own marker last, so before that marker only whitespace, move numbers
//    (digits and a dot) and moves (bytes of [PNBRQKa-h1-8xO=+#-]). None of
//    these is a "*" or a "/", and the only "-" a move holds stands after an
//    "O" of a castling; but every marker holds a "*", or a "-" or "/" right
//    after a digit as its second byte. So no marker begins in the rest
//    before the game's own, and the search finds that one where it begins:
//    the first alternative there is the one that the game pattern took,
//    "1/2" failing the first two and the other three differing at once.
// 3. The game's own marker is told by its last byte, the last of the match:
//    "0", "1", "2" or "*".

#include <cstddef>
#include <string_view>

namespace quorvel {

std::string_view GameTermination(std::string_view gameText, std::string_view tagSectionMarker);

}  // namespace quorvel
