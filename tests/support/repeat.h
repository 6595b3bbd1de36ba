#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// `text` `count` times over.
std::string Repeat(std::string_view text, std::size_t count);

}  // namespace quorvel
