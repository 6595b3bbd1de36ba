#pragma once

#include <cstddef>

namespace quorvel {

// One hand-over of output to the system: a single write call of `count`
// bytes from `data` to `descriptor`, repeated only when it is interrupted or
// would block. True when the system took every byte; a call that takes fewer
// bytes, or fails, is a failed write. Safe on any thread.
bool HandOver(int descriptor, const char* data, std::size_t count) noexcept;

// Gives the calling thread a descriptor table of its own, a copy of the
// process's, for a thread that only hands over. While several threads share
// one table, the kernel takes and drops a reference to the open file on
// every write call: about a fifth more per 256-byte call to /dev/null or a
// file. With a table of its own the thread pays what a process of one
// thread pays. Its descriptors then stay the files they were, whatever the
// other threads close or open later; where the copy cannot be made, the
// calls are the same, only dearer.
void TakeOwnDescriptorTable() noexcept;

}  // namespace quorvel
