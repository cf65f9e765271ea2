// The affinity mask from sched_getaffinity; the quota from /proc/self/cgroup and the cgroup
// file systems under /sys/fs/cgroup.
#include "app/available_cores.hpp"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fracflow::app {
namespace {

// Accepts only text that is wholly one base-10 integer, as std::from_chars reads it: a leading
// minus is allowed, but spaces, a plus sign or trailing characters are not. So "100000" gives
// 100000, while "max", " 5" and "" give nullopt. A value too large for long long also gives
// nullopt.
std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A missing or unreadable file yields an empty string. Both wholeNumber and cpuMaxCores turn that
// into nullopt, so an absent quota file adds nothing to the minimum. getline drops the newline, so
// the last number parses whole.
std::string firstLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Pid 0 asks for the calling thread's mask. If the call fails, one core is assumed, and the max
// keeps a zero count at 1.
int affinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

// The group's folder and each of its parents up to the mount point: a quota on any of them
// limits this process.
std::vector<std::filesystem::path> groupFolders(const std::filesystem::path& mount,
                                                const std::string& group) {
  std::vector<std::filesystem::path> folders;
  // relative_path drops the leading '/'; otherwise mount / group would replace the mount with the
  // absolute group path. Group "/a/b" under "/sys/fs/cgroup" gives .../a/b, then .../a, then the
  // mount itself, after which relative is empty and the loop stops. Group "/" gives the mount
  // alone.
  std::filesystem::path relative = std::filesystem::path(group).relative_path();
  while (true) {
    folders.push_back(mount / relative);
    if (relative.empty()) break;
    relative = relative.parent_path();
  }
  return folders;
}

// The smallest quota of the groups of this process, in whole cores.
std::optional<int> cgroupQuotaCores() {
  std::optional<int> cores;
  // Keeps the smallest quota over every folder and every line; a nullopt leaves the running
  // minimum as it was.
  auto take = [&cores](std::optional<int> found) {
    if (found) cores = cores ? std::min(*cores, *found) : *found;
  };
  std::ifstream self("/proc/self/cgroup");
  std::string line;
  while (std::getline(self, line)) {
    // "hierarchy-id:controllers:path"; the unified hierarchy has id 0 and no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    // A line without two colons is skipped; if the first find fails, the second cannot succeed
    // either.
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    // rfind at position 0 tests only for the prefix. This is the v2 entry, whose quota is in
    // cpu.max.
    if (line.rfind("0::", 0) == 0) {
      for (const auto& folder : groupFolders("/sys/fs/cgroup", group)) {
        take(cpuMaxCores(firstLine(folder / "cpu.max")));
      }
      continue;
    }
    std::stringstream names(controllers);
    std::string name;
    bool cpu = false;
    while (std::getline(names, name, ',')) cpu = cpu || name == "cpu";
    if (!cpu) continue;
    // The v1 cpu controller may be mounted under either name. Both are tried; folders that do not
    // exist yield empty lines, so nothing is taken from them.
    for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
      for (const auto& folder : groupFolders(mount, group)) {
        const auto quota = wholeNumber(firstLine(folder / "cpu.cfs_quota_us"));
        const auto period = wholeNumber(firstLine(folder / "cpu.cfs_period_us"));
        // An unlimited v1 quota (negative) makes quotaCores return nullopt, which leaves the
        // minimum unchanged.
        if (quota && period) take(quotaCores(*quota, *period));
      }
    }
  }
  // Nullopt when no group had a quota; availableCores then keeps the affinity count.
  return cores;
}

}  // namespace

std::optional<int> quotaCores(long long quota, long long period) {
  if (quota < 0 || period <= 0) return std::nullopt;
  // Ceiling division: quota 150000 with period 100000 gives (150000 + 99999) / 100000 = 2. A quota
  // of 0 gives 0, which the clamp raises to 1. The upper bound keeps the cast to int in range.
  const long long cores = (quota + period - 1) / period;
  return static_cast<int>(std::clamp(cores, 1LL, 1LL << 20));
}

std::optional<int> cpuMaxCores(std::string_view text) {
  // "150000 100000" splits at the space into 150000 and 100000, giving 2 cores. "max 100000" fails
  // on "max", and text with no space at all is nullopt.
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto quota = wholeNumber(text.substr(0, space));  // "max" has none
  const auto period = wholeNumber(text.substr(space + 1));
  if (!quota || !period) return std::nullopt;
  return quotaCores(*quota, *period);
}

int availableCores() {
  int cores = affinityCores();
  // The quota can only lower the affinity count, never raise it.
  if (const auto quota = cgroupQuotaCores()) cores = std::min(cores, *quota);
  return std::max(cores, 1);
}

}  // namespace fracflow::app
