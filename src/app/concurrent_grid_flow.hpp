// The grid flow of a realization run on a second thread, beside the DFN flow and the network
// walk: the two methods share nothing until the grid walk, which goes on with the random
// stream where the network walk left it. What the grid flow prints and writes is held back
// and given out in its turn, so the console, the notes and the files are those of a run
// without the second thread; when the DFN part ends the run, none of it appears.
#pragma once

#include <future>

#include "app/grid_phase.hpp"
#include "app/phase_timings.hpp"
#include "app/realization.hpp"
#include "app/realization_log.hpp"
#include "network/segment.hpp"
#include "options/run_options.hpp"

namespace fracflow::app {

class ConcurrentGridFlow {
 public:
  // Starts solveGridFlow on a second thread, on its own copy of the segments after the
  // tiny-segment pass. Where no thread can be started, it runs when finish asks for it.
  ConcurrentGridFlow(const RunOptions& options, const RealizationSetup& setup,
                     SegmentTable segments);
  ConcurrentGridFlow(const ConcurrentGridFlow&) = delete;
  ConcurrentGridFlow& operator=(const ConcurrentGridFlow&) = delete;
  // Waits for the thread; whatever was not given out is dropped.
  ~ConcurrentGridFlow() = default;

  // Waits for the grid flow, gives out on realization what it printed and wrote in the order
  // it came, then writes its files (as runGridFlow does) and adds its phase times to the
  // realization's. What the grid flow threw is thrown here, after the output before it.
  GridFlow finish(Realization& realization);

 private:
  GridFlow solve();

  const RunOptions& options_;
  RealizationLog log_;  // what the grid flow says and writes, spliced in at step 9
  PhaseTimings timings_;
  RealizationSetup setup_;  // the realization's, with log_'s streams and timings_
  SegmentTable segments_;
  std::future<GridFlow> flow_;  // last: destroyed (waited for) before what the thread uses
};

}  // namespace fracflow::app
