// How many realizations can usefully run at once: the cores this process may run on (its
// affinity mask), no more than its control group's CPU quota allows.
#pragma once

#include <optional>
#include <string_view>

namespace fracflow::app {

// The threads of the affinity mask, capped by the CPU quota of the control group and its
// parents (cgroup v2 cpu.max, or v1 cpu.cfs_quota_us / cpu.cfs_period_us), rounded up; at
// least 1.
int availableCores();

// The whole cores a quota of `quota` microseconds per `period` allows, rounded up (at least
// 1); nullopt when there is no quota (a negative quota, a period of 0 or less).
std::optional<int> quotaCores(long long quota, long long period);

// The quota of a cgroup v2 cpu.max text ("max 100000", "150000 100000"), as whole cores.
std::optional<int> cpuMaxCores(std::string_view text);

}  // namespace fracflow::app
