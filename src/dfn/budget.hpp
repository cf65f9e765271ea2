// The network's water budget and connectivity once its heads are solved: what every segment
// with an end at a fixed-head node carries in or out (backbone or not, corner pieces included),
// the well, and the clusters of segments joined at internal nodes.
#pragma once

#include "core/clusters.hpp"
#include "core/water_budget.hpp"
#include "dfn/end_heads.hpp"
#include "dfn/well_nodes.hpp"
#include "network/node.hpp"
#include "network/segment.hpp"
#include "options/run_options.hpp"

namespace fracflow::dfn {

// Each segment carries conductance × (head at end 1 − head at end 2) from end 1 to end 2,
// with the heads of the nodes ends gives it (an end with no node, or both ends on one node,
// carries nothing). A boundary node nets what its segments bring it and lets it out of the
// domain; each well node lets wellFlux out when the well is on. explained is √n · tol · |b|
// of the system's right-hand side plus 1e-9 of the flow, n being the internal nodes.
WaterBudget computeBudget(const SegmentTable& segments, const NodeTable& nodes,
                          const EndNodes& ends, const WellNodes& well, const RunOptions& options);

// Segments sharing an internal node are one cluster (a fixed head parts them); a cluster reaches
// the faces its segments' ends lie on; the weights are the segments' lengths.
Connectivity findClusters(const SegmentTable& segments, const NodeTable& nodes,
                          const EndNodes& ends, const RunOptions& options);

// Snow's bound along (gx, gy): Σ perm · length · cos²(angle to g) / area, the permeability the
// network would have if every segment carried the mean gradient.
double snowPermeability(const SegmentTable& segments, double gx, double gy, double area);

}  // namespace fracflow::dfn
