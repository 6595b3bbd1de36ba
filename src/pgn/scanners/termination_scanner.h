#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel {

// Buys: the termination search, once a game, without an engine's cost per call, which is many
// times that of the scan on a game's text. Applies to every termination search.
//
// Contract: CreateTerminationScanner (match/engines.h) makes a matcher of
// searchTermination that finds the same matches, with the same group, as an
// engine does.
//
// The argument: the pattern (1-0|0-1|1/2-1/2|\*) is four literal
// alternatives, so the match at a position is the first of them that the
// text there begins with, and the leftmost match that of the first such
// position.

// The termination marker that the pattern matches at `at`; empty when it
// matches none there.
std::string_view TerminationMarkerAt(std::string_view text, std::size_t at);

// A marker that the pattern matches, and where in its text.
struct TFoundMarker {
  std::size_t at = 0;
  std::string_view marker;
};

// The marker that begins where the sign at `sign` of `text` ("*", "-" or
// "/", at `from` or after) tells, and that a search from `from` takes; none
// when none begins there.
std::optional<TFoundMarker> MarkerOfSign(std::string_view text, std::size_t from, std::size_t sign);

// The leftmost match of the pattern in `text` at `from` or after, as the
// scanner finds it; none when there is none.
std::optional<TFoundMarker> FindTerminationMarker(std::string_view text, std::size_t from);

}  // namespace quorvel
