#pragma once

namespace quorvel {

// The exit status of a run that an error ends, after its error report; a
// complete report ends with 0.
inline constexpr int kErrorStatus = 217;

}  // namespace quorvel
