#pragma once

#include <memory>
#include <string_view>

#include "pgn/match/matcher.h"

namespace quorvel {

// The engines behind CreateMatcher. `pattern` has its classes written out
// already; a pattern the engine cannot compile raises ERegexError.
std::unique_ptr<TMatcher> CreateLinearMatcher(std::string_view pattern);
std::unique_ptr<TMatcher> CreateBacktrackingMatcher(std::string_view pattern);

}  // namespace quorvel
