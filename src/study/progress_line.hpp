// The progress line fracflow keeps on a terminal's standard error while a study runs.
#pragma once

#include <optional>
#include <string>

namespace fracflow::study {

// Where a run stands.
struct Progress {
  int done = 0;     // realizations committed
  int total = 0;    // realizations the run takes on
  int running = 0;  // realizations being computed
  double elapsedSeconds = 0.0;
};

// "fracflow: 3 of 8 realizations done, 2 running, 1m05s elapsed, about 2m10s left"; the time
// left is estimated from the pace so far, once a realization is done.
std::string progressText(const Progress& progress);

// "45s", "1m05s", "2h03m".
std::string durationText(double seconds);

}  // namespace fracflow::study
