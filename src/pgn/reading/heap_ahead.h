#pragma once

#include <cstddef>

namespace quorvel {

// Buys: reading threads whose heaps grow without stalling each other's page faults, and without
// a system call for every few games. Applies: before a thread reads, unless it is the process's
// main thread or the process runs under a limit on its address space or data.
//
// Grows the calling thread's malloc heap to hold about `bytes` more, then gives the memory
// back, so that the games that the thread then allocates find the heap already grown. It
// never fails: where memory cannot be had it grows the heap less. On the main thread it does
// nothing.
//
// Why. Each thread but the main one allocates its games from a heap of its own, which malloc
// grows by the few pages that an allocation lacks, with an mprotect call each time: about one
// for every few games on a first reading, and each takes the process's address-space lock for
// writing, stalling the page faults of every other thread. A heap keeps the size it was grown
// to when its memory is given back (it tells the system that the pages are free, and does not
// shrink its mapping), so growing it ahead in blocks of 120 KiB, below the size from which
// malloc maps a block on its own, makes one call for each 120 KiB instead. The main thread's
// heap is the program break's, which grows in steps of its own and shrinks again when the
// blocks are given back: growing it ahead would cost the blocks and buy nothing.
//
// What it costs. A page fault for each block's header and one call that frees the pages; no
// memory stays used. Under a limit on the address space or data the heap's grown size would
// count against the limit, used or not, and could refuse an allocation that fits: the callers
// do not call it there. With another malloc the blocks are only allocated and freed.
void GrowHeapAhead(std::size_t bytes) noexcept;

}  // namespace quorvel
