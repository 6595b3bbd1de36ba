#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel {

// The number of threads this process may run on at once: the CPUs of its
// affinity mask (as `taskset` sets it), limited by the CPU quota of its
// control group and of the groups above it where one is set (cgroup v2
// `cpu.max`, cgroup v1 `cpu.cfs_quota_us` over `cpu.cfs_period_us`), a
// fraction of a CPU counting as a whole one. At least 1; never fails.
std::size_t UsableThreadCount();

// The CPUs that a quota of `quota` microseconds in each `period` allows,
// rounded up; none for a negative quota (v1's "no limit") or a period of 0.
std::optional<std::size_t> QuotaCpus(long long quota, long long period);

// The CPUs that the text of a cgroup v2 `cpu.max` file allows ("max 100000":
// none; "150000 100000": 2); none for text of another form.
std::optional<std::size_t> QuotaCpus(std::string_view cpuMax);

}  // namespace quorvel
