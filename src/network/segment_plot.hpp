// The plot file of a table of segments (or fractures): one two-point polyline per piece, in
// table order. Used for the fracture, segment and backbone plots.
#pragma once

#include <filesystem>

#include "io/output_target.hpp"
#include "network/segment.hpp"

namespace fracflow::network {

void writeSegmentPlot(const io::OutputTarget& target, const SegmentTable& segments);

}  // namespace fracflow::network
