#pragma once

#include <source_location>

namespace quorvel {

// Raises EAssertionFailed unless `condition` holds, in every build. The
// message names the file, without its folders, and the line of the call:
// "Assertion failed (quorvel.cpp, line 12)".
void Assert(bool condition, std::source_location where = std::source_location::current());

}  // namespace quorvel
