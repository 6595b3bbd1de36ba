#pragma once

#include <array>
#include <string_view>

namespace quorvel {

// The four game termination markers, in the order of the termination
// pattern's alternatives; a game's Termination views one of these.
inline constexpr std::array<std::string_view, 4> kTerminationMarkers{"1-0", "0-1", "1/2-1/2", "*"};

}  // namespace quorvel
