// Turning a trace map into the pieces of a network file: translated to a window, clipped to
// it, near-misses snapped together and split at every crossing by the generator's noding, so
// that pieces meeting at a point share it exactly.
#pragma once

#include <cstddef>
#include <vector>

#include "generator/network_generation.hpp"
#include "generator/trace_map.hpp"

namespace fracflow::generator {

// The default snapping tolerance, as a fraction of the longer side of the window.
inline constexpr double kSnapFraction = 1e-3;

// A rectangle of the map (map units): its lower-left corner becomes (0, 0) of the network.
struct MapWindow {
  double x0 = 0.0;
  double y0 = 0.0;
  double width = 0.0;
  double height = 0.0;
};

struct TraceNetwork {
  // In window coordinates; Piece::fracture is the index of the trace in the map, perm 0.
  std::vector<Piece> pieces;
  std::size_t tracesInWindow = 0;  // traces that left at least one piece
  std::size_t crossings = 0;       // points where two traces cross or meet, per pair of traces
  std::size_t snappedEnds = 0;     // trace ends moved onto another trace or end
  // Piece ends moved along a face, off a corner or off a point another piece ends at.
  std::size_t faceEndsSetApart = 0;
};

// The bounding box of every vertex of the map.
MapWindow boundingWindow(const TraceMap& map);

// The network of the map in the window. Each trace end that lies inside the window, off its
// faces and not already shared exactly with another trace's end, is snapped when within
// snap (map units) of another trace: moved along its last edge onto it when the trace stops
// short of it or runs past it by at most snap (else onto its nearest point), where it
// becomes a junction; then ends closer than snap to each other become one point (an end on a
// face or cut by the window stays where it is). snap 0 moves nothing. Piece ends at a corner,
// and pieces that end at one point of a face, are moved along the face by a few
// hundred-thousandths of the window, where fracflow would count their flow twice.
TraceNetwork nodeTraceMap(const TraceMap& map, const MapWindow& window, double snap);

}  // namespace fracflow::generator
