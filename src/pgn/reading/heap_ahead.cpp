#include "pgn/reading/heap_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quorvel {

namespace {

constexpr std::size_t kBlockSize = std::size_t{120} << 10;
// Half of a heap of glibc's, so that growing ahead never makes a heap of its own.
constexpr std::size_t kMostBytes = std::size_t{32} << 20;

}  // namespace

void GrowHeapAhead(std::size_t bytes) noexcept {
  if (gettid() == getpid()) return;
  const std::size_t count = std::min(bytes, kMostBytes) / kBlockSize;
  std::vector<void*> blocks;
  try {
    blocks.reserve(count);
  } catch (...) {
    return;
  }
  while (blocks.size() < count) {
    void* block = std::malloc(kBlockSize);
    if (block == nullptr) break;
    blocks.push_back(block);
  }
  // In the order they were had: each joins the free blocks before it, and only the last the
  // heap's free top, so that the pages are given back in one call, not one a block.
  for (void* block : blocks) std::free(block);
}

}  // namespace quorvel
