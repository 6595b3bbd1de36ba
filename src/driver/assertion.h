#pragma once

namespace quorvel {

// Raises EAssertionFailed unless `condition` holds, in every build. The
// message names the file, without its folders, and the line of the call:
// "Assertion failed (quorvel.cpp, line 12)". The builtins, not
// std::source_location, since libstdc++ 12 offers that only to clang 15 and
// later; as default arguments they take the caller's place.
void Assert(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace quorvel
