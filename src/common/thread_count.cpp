/*
 * Works out how many threads can run at once from the CPU affinity mask and the CPU quotas of
 * control groups. UsableThreadCount counts the mask and lets the smallest quota lower that count.
 * The quotas are found through /proc/self/cgroup, whose lines name the process's groups; for each
 * group that governs CPU time, its folder and those above it are read. An empty optional means no
 * limit throughout, so an unreadable file or odd text drops out instead of failing.
 */
#include "common/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>

namespace quorvel {
namespace {

std::optional<long long> ParseNumber(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "max", "5 x" and the empty line of a missing file all give
  // none.
  if (failure != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A missing or unreadable file is no error: the control groups may be
// mounted elsewhere or not at all, and then there is no quota to honour.
std::string ReadFirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// An absent limit gives way to a present one; comparing the optionals themselves would rank none
// below every number.
std::optional<std::size_t> Smaller(std::optional<std::size_t> a, std::optional<std::size_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// A group's quota limits its members even when a group below it has none, so
// every group from the process's own up to the root counts.
template <typename QuotaOfFolder>
std::optional<std::size_t> QuotaOfGroupAndAncestors(const std::string& root, std::string group,
                                                    QuotaOfFolder quotaOf) {
  std::optional<std::size_t> cpus;
  while (true) {
    cpus = Smaller(cpus, quotaOf(root + group));
    if (group.empty() || group == "/") return cpus;
    // Cuts the last folder: "/a/b" becomes "/a", then "", which reads the root itself and ends the
    // loop.
    group.erase(group.find_last_of('/'));
  }
}

bool ListsController(std::string_view controllers, std::string_view name) {
  while (!controllers.empty()) {
    std::size_t comma = controllers.find(',');
    // Compares whole names, so "cpu" is found in "cpu,cpuacct" but not in "cpuset".
    if (controllers.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    controllers.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<std::size_t> CgroupQuotaCpus() {
  auto v2 = [](const std::string& folder) { return QuotaCpus(ReadFirstLine(folder + "/cpu.max")); };
  auto v1 = [](const std::string& folder) -> std::optional<std::size_t> {
    auto quota = ParseNumber(ReadFirstLine(folder + "/cpu.cfs_quota_us"));
    auto period = ParseNumber(ReadFirstLine(folder + "/cpu.cfs_period_us"));
    if (!quota || !period) return std::nullopt;
    return QuotaCpus(*quota, *period);
  };
  // Each line of /proc/self/cgroup is "id:controllers:group"; cgroup v2's has
  // id 0 and no controllers.
  std::ifstream membership("/proc/self/cgroup");
  std::optional<std::size_t> cpus;
  for (std::string line; std::getline(membership, line);) {
    std::size_t first = line.find(':');
    std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    std::string group = line.substr(second + 1);
    // A v2 line such as "0::/app" leaves the controllers empty and the group "/app". Where both
    // versions are mounted, each matching line can only narrow the result.
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      cpus = Smaller(cpus, QuotaOfGroupAndAncestors("/sys/fs/cgroup", group, v2));
    } else if (ListsController(controllers, "cpu")) {
      cpus = Smaller(cpus, QuotaOfGroupAndAncestors("/sys/fs/cgroup/cpu", group, v1));
    }
  }
  return cpus;
}

}  // namespace

std::optional<std::size_t> QuotaCpus(long long quota, long long period) {
  if (quota < 0 || period <= 0) return std::nullopt;
  // Adding period - 1 rounds up: 150000 over 100000 gives 249999 / 100000 = 2. A quota of 0 gives
  // 0, which is raised to 1.
  return std::max<std::size_t>(1, static_cast<std::size_t>((quota + period - 1) / period));
}

std::optional<std::size_t> QuotaCpus(std::string_view cpuMax) {
  std::size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto quota = ParseNumber(cpuMax.substr(0, space));
  auto period = ParseNumber(cpuMax.substr(space + 1));
  if (!quota || !period) return std::nullopt;
  return QuotaCpus(*quota, *period);
}

std::size_t UsableThreadCount() {
  // Stays 1 when the mask cannot be read, and then no quota changes it.
  std::size_t cpus = 1;
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    cpus = std::max(1, CPU_COUNT(&mask));
  }
  if (auto quota = CgroupQuotaCpus()) cpus = std::min(cpus, *quota);
  return std::max<std::size_t>(1, cpus);
}

}  // namespace quorvel
