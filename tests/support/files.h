#pragma once

#include <string>
#include <string_view>

#include "fileio/file_descriptor.h"

namespace quorvel {

// The whole contents of a file; raises std::runtime_error when it cannot be
// read.
std::string ReadFile(const std::string& path);

// Makes `path` hold exactly `contents`; raises std::runtime_error when it
// cannot.
void WriteFile(const std::string& path, std::string_view contents);

// The path of the fixture file `name` in tests/data.
std::string FixturePath(std::string_view name);

// What `descriptor` gives until its end, or until a terminal whose other
// side has closed reports EIO.
std::string ReadToEnd(int descriptor);

// Opens `path` as a new open file description and locks it exclusively, as
// another process would; the result is not open when the lock is refused.
// flock locks belong to the description, so this conflicts with every other
// description of the file, in this process too.
TFileDescriptor LockExclusively(const std::string& path);

}  // namespace quorvel
