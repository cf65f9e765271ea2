// Segment plots through the polyline writer.
#include "network/segment_plot.hpp"

#include "io/polyline_file.hpp"

namespace fracflow::network {

void writeSegmentPlot(const io::OutputTarget& target, const SegmentTable& segments) {
  io::PolylineFile file(target);
  for (const Segment& s : segments) file.addLine(s.x1, s.y1, s.x2, s.y2);
  file.close();
}

}  // namespace fracflow::network
