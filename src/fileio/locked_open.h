#pragma once

#include <string_view>

#include "fileio/file_descriptor.h"

namespace quorvel {

// Raises the error of a failed open or create of `path` for the system error
// number `errorNumber`.
using TRaise = void (*)(std::string_view path, int errorNumber);

// Raises EFOpenError "Unable to open file "<path>": <error text>".
[[noreturn]] void RaiseOpenError(std::string_view path, int errorNumber);

// Opens `path` with `flags` (and the mode 0666 when it is created) and locks
// it exclusively, or raises through `raise`. A lock refused because another
// process holds one fails the open ("Try again"); a lock refused for any other
// reason, such as a file system without flock, leaves the file usable
// unlocked. The lock lasts as long as the descriptor.
TFileDescriptor OpenLocked(std::string_view path, int flags, TRaise raise);

}  // namespace quorvel
