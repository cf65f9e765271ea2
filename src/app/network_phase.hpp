// The network phases of a realization: fractures read and clipped, the segment list and its
// tiny-segment pass, and the nodes, with their console lines and plot files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/realization.hpp"
#include "network/node.hpp"
#include "network/segment.hpp"
#include "options/run_options.hpp"

namespace fracflow::app {

// What the flow phases work on.
struct Network {
  int fractureCount = 0;  // fractures kept, before any tiny segment was removed
  SegmentTable segments;  // after the tiny-segment pass
  NodeTable nodes;
};

struct NetworkPhaseResult {
  Network network;               // complete only when the realization goes on
  bool skipped = false;          // the network file is malformed: the realization is skipped
  std::optional<RunEnd> runEnd;  // a segment too short to keep: the run ends here
};

// Runs the fracture, segment and node phases on the text of the network data file. A malformed
// file is reported on the diagnostics stream before anything of the realization is printed, and the
// realization is skipped; a segment too short to keep ends the run (its console line printed,
// its explanation left to the caller).
NetworkPhaseResult runNetworkPhase(const RunOptions& options, Realization& realization,
                                   std::string_view networkText,
                                   const std::string& networkFileName);

}  // namespace fracflow::app
