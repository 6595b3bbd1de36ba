#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "pgn/game/tag_pair.h"

namespace quorvel {

// Buys: the tag-pair search, run a dozen times a game, at a fraction of an engine's cost per
// call. Applies to every tag-pair search, and to the tag pairs that the game scanner scans
// without the blocks of tag_pair_blocks.h, and that a game of thousands is filled with.
//
// Contract: CreateTagPairScanner (match/engines.h) makes a matcher of
// searchTagPair that finds the same matches, with the same groups, as an
// engine does.
//
// The argument: at a "[", the pattern \[(\w+)\s+"([^"]+)"\] has one path
// that can succeed, taken without going back. Each repetition stops at the
// first byte outside its class, and the byte after it must be one of the
// class it stops on ("\w+" is followed by \s, "\s+" by a quote, "[^"]+" by a
// quote): given back, a repetition leaves its successor a byte that it cannot
// take. So one scan decides each "[", and the leftmost match is that of the
// first "[" that succeeds. The scans stay linear in all: a scan reads the
// name and space runs right after its "[", which hold no "[", and a value
// from its quote to the next one, and no two scans share a value.

// The tag pair that the pattern matches at `at`; nothing when it matches
// none there.
std::optional<TTagPair> TagPairAt(std::string_view text, std::size_t at);

}  // namespace quorvel
