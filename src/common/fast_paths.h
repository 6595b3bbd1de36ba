#pragma once

namespace quorvel {

// Whether the reader takes the shortcuts that a build may switch off
// (-DQUORVEL_FAST_PATHS=OFF), so that the plain way that each stands in for
// is tested on its own too: the move token decoder, the wide scans.
#ifdef QUORVEL_FAST_PATHS
inline constexpr bool kFastPaths = QUORVEL_FAST_PATHS != 0;
#else
inline constexpr bool kFastPaths = true;
#endif

}  // namespace quorvel
