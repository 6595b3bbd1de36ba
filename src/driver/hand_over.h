#pragma once

#include <cstddef>

namespace quorvel {

// The bytes of one full buffer of standard output, which one hand-over
// takes.
inline constexpr std::size_t kBufferSize = 256;

// One hand-over of output to the system: a single write call of `count`
// bytes from `data` to `descriptor`, repeated only when it is interrupted or
// would block. True when the system took every byte; a call that takes fewer
// bytes, or fails, is a failed write. Safe on any thread.
bool HandOver(int descriptor, const char* data, std::size_t count) noexcept;

}  // namespace quorvel
