// fracflow's exit statuses, every one in this one place (the README's table lists them).
#pragma once

namespace fracflow {

inline constexpr int kExitSuccess = 0;        // every realization ran to its end
inline constexpr int kExitRunIncomplete = 1;  // an early end, a skipped realization, a failed write
inline constexpr int kExitBadInput = 2;       // the parameter file or the command line is refused
inline constexpr int kExitNotCollected = 3;   // --collect: the study was not collected
// An interrupted run ends with this plus the signal's number (130 SIGINT, 143 SIGTERM).
inline constexpr int kExitSignalBase = 128;

}  // namespace fracflow
