#pragma once

#include <cstddef>

namespace quorvel {

// Buys: reading threads whose heaps grow without stalling each other's page faults, when the
// process reads for the first time. Applies: on each thread but the caller's, before it reads.
//
// Grows the calling thread's malloc heap to hold about `bytes` more, then gives the memory
// back, so that the games that the thread then allocates find the heap already grown. It
// never fails: where memory cannot be had it grows the heap less.
//
// Why. Each reading thread allocates its games from a heap of its own, which malloc grows by
// the few pages that an allocation lacks, with an mprotect call each time: about one a game
// on a first reading, and each takes the process's address-space lock for writing, stalling
// the page faults of every other thread. A heap keeps the size it was grown to when its
// memory is given back (it tells the system that the pages are free, and does not shrink its
// mapping), so growing it ahead in blocks of 120 KiB, below the size from which malloc maps a
// block on its own, makes one call for each 120 KiB instead.
//
// What it costs. A page fault for each block's header and one call that frees the pages; no
// memory stays used. Under a limit on the address space or data the games are read on one
// thread, which this is not called on. With another malloc the blocks are only allocated and
// freed.
void GrowHeapAhead(std::size_t bytes) noexcept;

}  // namespace quorvel
