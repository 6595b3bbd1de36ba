#pragma once

namespace quorvel {

// Buys: write calls from a second thread as cheap as those of a process of one thread.
// Applies: to a thread that only hands over, while other threads of the process live.
//
// Gives the calling thread a descriptor table of its own, a copy of the
// process's. While several threads share one table, the kernel takes and
// drops a reference to the open file on every write call; a thread with a
// table of its own is spared that, as a process of one thread is. Its
// descriptors then stay the files they were, whatever the other threads
// close or open later, so the thread must only write to descriptors that
// stay open while it runs. Where the copy cannot be made, the calls are the
// same, only dearer.
void TakeOwnDescriptorTable() noexcept;

}  // namespace quorvel
