// Which realizations of a study a run takes on.
#pragma once

namespace fracflow::app {

// Realizations first to last of a study, both included, numbered from 1.
struct RealizationRange {
  int first = 1;
  int last = 1;
};

}  // namespace fracflow::app
