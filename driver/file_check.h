#pragma once

#include <string_view>

// Whether `path` names an existing file that is not a directory, symbolic
// links followed.
bool IsExistingFile(std::string_view path);
