// The grid transport step of a realization.
#include "transport/grid_transport.hpp"

#include "grid/cell_index.hpp"
#include "transport/breakthrough_curve.hpp"
#include "transport/grid_injection.hpp"
#include "transport/grid_walk.hpp"

namespace fracflow::transport {

ParticleWalks trackGridParticles(const RunOptions& options, const CellTable& table,
                                 random::RandomStream& random, io::TextStream& console,
                                 const io::OutputTarget& curvePath, bool keepStops) {
  // The one cell index is shared by the injection table and the walk.
  const grid::CellIndex index(table.cells, options.cellx, options.celly, options.cellSizeX,
                              options.cellSizeY);
  const GridInjectionTable injection = buildGridInjectionTable(options, table, index);
  ParticleWalks walks;
  walks.injectionCount = injection.count();
  // With no injection cell, both lines print, the second as "There are 0 active cells…".
  if (injection.count() == 0) {
    console.line("There aren't any active cells within the specified boundary of initial input");
  }
  console.line("There are ", injection.count(),
               " active cells within the specified boundary of initial input");

  BreakthroughCurve curve(options.bcsize, options.bcstep);
  // Without an injection cell a walk has no start: no particle is tracked.
  if (injection.count() > 0) {
    // The walk is built only when some cell injects, since it needs a start.
    GridWalk walk(options, table, index, injection);
    for (int particle = 0; particle < options.totalparticles; ++particle) {
      // Each particle draws from the shared stream in turn, so the particle order fixes every
      // draw.
      const ParticleStop stop = walk.trackParticle(random);
      // Only arrivals at a face enter the curve. With keepStops, every stop is kept, whatever its
      // end.
      if (stop.end == WalkEnd::Arrived && stop.hasFace) curve.recordArrival(stop.face, stop.t);
      if (keepStops) walks.stops.push_back(stop);
    }
  }
  // The curve file is written even when no particle was tracked; every count is then zero.
  writeBreakthroughCurve(curve, curvePath);
  return walks;
}

}  // namespace fracflow::transport
