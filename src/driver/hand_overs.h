#pragma once

#include <cstdint>

namespace quorvel {

// The seam for tests and benchmarks: how a TOutputBuffer hands its full
// buffers over. The program takes `best`; the others are for comparing the
// ways with each other, which must give the same write calls.
enum class THandOvers : std::uint8_t {
  eachAtOnce,  // each as it fills
  inBursts,    // queued, and handed over a queue at a time
  byThread,    // queued, and handed over by a writer thread as they come
  best,        // by a writer thread where the process may run on more than
               // one CPU, else in bursts
};

}  // namespace quorvel
