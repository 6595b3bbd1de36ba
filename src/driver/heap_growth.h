#pragma once

namespace quorvel {

// Buys: reading threads that no longer stall each other's page faults while their heaps grow.
// Applies: before any thread starts, in a process without a limit on its address space or data.
//
// Makes malloc grow each of its heaps by at least 8 MiB at a time, instead
// of by the few pages that the allocation at hand lacks. It does nothing
// under such a limit.
//
// Why. The reading threads allocate their games at the same time, each from
// a heap of its own, and every growth of such a heap is an mprotect call,
// which takes the process's address-space lock for writing and so stalls
// the page faults of all the other threads. Growing by what is lacking
// makes that one call for every few KiB of games; steps of 8 MiB make a few
// dozen calls for a whole large corpus.
//
// What it costs. A step's pages are reserved, not used: they become memory
// only when written, so the peak memory stays the same. A heap keeps up to
// one step of freed memory instead of handing it back, and a block of
// 128 KiB or more is always mapped on its own (setting the step ends
// malloc's own moving of that threshold). Under a memory limit a reserved
// step would count against it and could make an allocation fail that fits;
// there the games are read on one thread anyway.
void GrowHeapsInLargeSteps() noexcept;

}  // namespace quorvel
