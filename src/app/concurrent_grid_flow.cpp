// The grid flow on a second thread and its output given out in turn.
#include "app/concurrent_grid_flow.hpp"

#include <exception>
#include <system_error>
#include <utility>

namespace fracflow::app {

// The setup copies the realization's but sends its console and diagnostics to log_ and its phase
// times to timings_, and it uses timings_ only when the realization keeps timings at all. log_ and
// timings_ are declared before setup_, so both already exist when setup_ takes their addresses.
ConcurrentGridFlow::ConcurrentGridFlow(const RunOptions& options, const RealizationSetup& setup,
                                       SegmentTable segments)
    : options_(options),
      setup_{.realizationNumber = setup.realizationNumber,
             .console = log_.console(),
             .diagnostics = log_.diagnostics(),
             .inputFolder = setup.inputFolder,
             .outputFolder = setup.outputFolder,
             .timings = setup.timings != nullptr ? &timings_ : nullptr,
             .solver = setup.solver,
             .temporaries = setup.temporaries,
             .pendingRenames = setup.pendingRenames},
      segments_(std::move(segments)) {
  // std::async with launch::async throws std::system_error when no thread can be started. The
  // deferred fallback then runs solve inside the flow_.get() call in finish, on the calling
  // thread.
  try {
    flow_ = std::async(std::launch::async, [this] { return solve(); });
  } catch (const std::system_error&) {
    flow_ = std::async(std::launch::deferred, [this] { return solve(); });
  }
}

GridFlow ConcurrentGridFlow::solve() {
  timings_.start();
  // The second realization records into log_ and timings_ through setup_, so nothing reaches the
  // real console, diagnostics or timings while the thread runs.
  Realization beside(setup_, log_);
  GridFlow flow = solveGridFlow(options_, beside, std::move(segments_));
  beside.lap(Phase::GridFiles);  // the face flows
  return flow;
}

GridFlow ConcurrentGridFlow::finish(Realization& realization) {
  GridFlow flow;
  std::exception_ptr error;
  try {
    flow = flow_.get();
  } catch (...) {
    error = std::current_exception();
  }
  // The thread's phase times are added only when the realization keeps timings, matching the
  // constructor's choice of &timings_ or nullptr.
  if (realization.setup.timings != nullptr) {
    realization.setup.timings->restartLap();
    realization.setup.timings->add(timings_);
  }
  log_.spliceInto(realization);
  if (error) std::rethrow_exception(error);
  // The files are written only after the splice and only when nothing was thrown, so they come
  // after everything the grid flow said.
  writeGridFlowFiles(options_, realization, flow);
  return flow;
}

}  // namespace fracflow::app
