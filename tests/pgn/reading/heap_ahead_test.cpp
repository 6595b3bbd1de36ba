// Growing a thread's heap ahead must leave no memory in use, whatever it is
// asked to make room for, the impossible included.

#include "pgn/reading/heap_ahead.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <thread>

namespace quorvel {

namespace {

TEST(HeapAheadTest, LeavesNoMemoryInUse) {
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{120} << 10,
                                  std::size_t{8} << 20, std::size_t{1} << 40}) {
    SCOPED_TRACE(bytes);
    std::size_t before = 0;
    std::size_t after = 0;
    // On a thread of its own, whose heap is new, as a reading thread's is;
    // the first call also makes the thread's own cache of small blocks.
    std::thread([&] {
      GrowHeapAhead(bytes);
      before = mallinfo2().uordblks;
      GrowHeapAhead(bytes);
      after = mallinfo2().uordblks;
    }).join();
    EXPECT_EQ(after, before);
  }
}

}  // namespace

}  // namespace quorvel
