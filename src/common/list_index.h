#pragma once

#include <cstddef>
#include <string>

namespace quorvel {

// The message of a list position outside 0 to count-1.
std::string ListIndexMessage(std::size_t index);

}  // namespace quorvel
