/*
 * Checks how a CPU quota, given as text or as two numbers, becomes a count of whole CPUs, and that
 * the usable thread count respects the affinity mask.
 */
#include "common/thread_count.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <string_view>

namespace quorvel {
namespace {

TEST(QuotaCpus, CountsAFractionOfACpuAsAWholeOne) {
  struct Case {
    std::string_view cpuMax;
    std::optional<std::size_t> cpus;
  };
  // A quota over its period rounds up: 150000 / 100000 is 1.5, so 2. No limit, a zero period or
  // malformed text gives no count.
  const Case cases[] = {
      {"max 100000", std::nullopt}, {"100000 100000", 1}, {"150000 100000", 2},
      {"50000 100000", 1},          {"400000 100000", 4}, {"1 100000", 1},
      {"100000 0", std::nullopt},   {"", std::nullopt},   {"100000", std::nullopt},
      {"x 100000", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpuMax);
    EXPECT_EQ(QuotaCpus(c.cpuMax), c.cpus);
  }
  EXPECT_EQ(QuotaCpus(-1, 100000), std::nullopt);
  EXPECT_EQ(QuotaCpus(250000, 100000), 3u);
}

// The affinity mask is per thread, and the count reads the calling thread's,
// as a process started under taskset has it.
TEST(UsableThreadCount, FollowsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_GE(UsableThreadCount(), 1u);
  EXPECT_LE(UsableThreadCount(), static_cast<std::size_t>(CPU_COUNT(&saved)));

  // CPU 0 may be outside the mask, so the first allowed one is sought.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  std::size_t onOne = UsableThreadCount();
  // Restored before the check, so later tests on this thread keep the full mask.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(onOne, 1u);
}

}  // namespace
}  // namespace quorvel
