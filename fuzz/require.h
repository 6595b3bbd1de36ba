#pragma once

namespace quorvel {

// A check of a fuzzer: a failed one ends the run as a finding, with no
// exception for the code under test to catch.
inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace quorvel
