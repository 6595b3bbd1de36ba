#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The whole contents of a file; raises std::runtime_error when it cannot be
// read.
std::string ReadFile(const std::string& path);

// Makes `path` hold exactly `contents`; raises std::runtime_error when it
// cannot.
void WriteFile(const std::string& path, std::string_view contents);

// The path of the fixture file `name` in tests/data.
std::string FixturePath(std::string_view name);

}  // namespace quorvel
