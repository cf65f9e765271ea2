// The network transport step of a realization.
#include "transport/network_transport.hpp"

#include "transport/breakthrough_curve.hpp"
#include "transport/last_location_file.hpp"
#include "transport/network_injection.hpp"
#include "transport/network_walk.hpp"

namespace fracflow::transport {

ParticleWalks trackNetworkParticles(const RunOptions& options, const Backbone& backbone,
                                    random::RandomStream& random, io::TextStream& console,
                                    const io::OutputTarget& lastLocationsPath,
                                    const io::OutputTarget& curvePath, bool keepStops) {
  // The table fixes where particles may start. Its count is reported and stored in walks even when
  // no particle moves.
  const NetworkInjectionTable table = buildNetworkInjectionTable(options, backbone);
  ParticleWalks walks;
  walks.injectionCount = table.count();
  // With no injecting segment both lines are printed, the second one reporting 0 nodal segments.
  if (table.count() == 0) {
    console.line("There aren't any nodes within the specified boundary of initial input");
  }
  console.line("There are ", table.count(),
               " nodal segments within the specified boundary of initial input");

  // The curve and the last-location file are created before the count is checked. Both files are
  // therefore written even when no particle is tracked, the last-location file with no particle
  // lines.
  BreakthroughCurve curve(options.bcsize, options.bcstep);
  LastLocationFile lastLocation(lastLocationsPath);
  // Without an injection segment a walk has no start: no particle is tracked.
  if (table.count() > 0) {
    NetworkWalk walk(options, backbone, table);
    for (int particle = 0; particle < options.totalparticles; ++particle) {
      // Particles draw from the one shared stream in turn, so each particle's path depends on how
      // many particles were drawn before it.
      const ParticleStop stop = walk.trackParticle(random);
      lastLocation.writeStart(stop.startX, stop.startY);
      // Only arrivals enter the breakthrough curve; a walk that ends any other way still gets its
      // line in the last-location file.
      if (stop.end == WalkEnd::Arrived) curve.recordArrival(stop.face, stop.t);
      lastLocation.writeStop(stop.x, stop.y, stop.t);
      // Stops are kept in particle order, and only when the caller asks for them.
      if (keepStops) walks.stops.push_back(stop);
    }
  }
  writeBreakthroughCurve(curve, curvePath);
  lastLocation.close();
  return walks;
}

}  // namespace fracflow::transport
