#pragma once

#include <cstddef>

namespace quorvel {

// The bytes of one full buffer of standard output, which one hand-over
// takes.
inline constexpr std::size_t kBufferSize = 256;

// One hand-over of output to the system: write calls of the `count` bytes
// from `data` to `descriptor`, each with the bytes that the calls before it
// left, until all are taken; a call that is interrupted is repeated, and
// one that would block is repeated when poll finds room. True when the
// system took every byte; a call that fails with an error, or takes
// nothing, is a failed write. Safe on any thread.
bool HandOver(int descriptor, const char* data, std::size_t count) noexcept;

}  // namespace quorvel
