#pragma once

#include <string_view>

namespace quorvel {

// Whether `path` names an existing file that is not a directory, symbolic
// links followed.
bool IsExistingFile(std::string_view path);

}  // namespace quorvel
