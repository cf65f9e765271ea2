// Writers of the network flow files.
#include "dfn/flow_files.hpp"

#include <cmath>
#include <cstddef>

#include "core/model_constants.hpp"
#include "io/face_flow_lines.hpp"
#include "io/output_file.hpp"

namespace fracflow::dfn {

void writeHeadFile(const io::OutputTarget& target, const NodeTable& nodes) {
  io::OutputFile file(target, io::NumberFormat::fixed(6));
  // The loop starts past the boundary nodes, so only internal nodes are written.
  for (int q = nodes.boundaryNodes; q < nodes.totalNodes(); ++q) {
    const Node& node = nodes.nodes[static_cast<std::size_t>(q)];
    file.line(node.x, "     ", node.y, "       ", node.head);
  }
  file.close();
}

void writeFlowDataFile(const io::OutputTarget& target, const Backbone& backbone) {
  io::OutputFile file(target, io::NumberFormat::scientific(4, 13));
  for (std::size_t k = 0; k < backbone.segments.size(); ++k) {
    const Segment& s = backbone.segments[k];
    // The flow is the conductance times the head drop between the backbone's heads at the two
    // ends, and fabs drops its direction. For example, perm 2, length 4 and heads 1.0 and 0.5 give
    // 0.01 · 0.5 · 2 / 4 = 0.0025.
    const double flow = std::fabs(kConductanceFactor * (backbone.head1[k] - backbone.head2[k]) *
                                  s.perm / segmentLength(s));
    file.line(s.x1, "   ", s.y1, "   ", s.x2, "   ", s.y2, "   ", s.perm, "   ", flow);
  }
  file.close();
}

void writeFlowFile(const io::OutputTarget& target, const FaceFlows& flows, const NodeTable& nodes,
                   std::optional<int> injectionSegments) {
  io::OutputFile file(target);
  io::writeFaceFlowLines(file, flows, "Global DFN Flow          = ");
  // Without injection segments the file ends after the face flows, and the node counts are left
  // out too.
  if (injectionSegments) {
    file.line("Transp = ", *injectionSegments);
    file.line("Internal Nodes = ", nodes.internalNodes);
    file.line("Boundary Nodes = ", nodes.boundaryNodes);
    file.line("Total Nodes = ", nodes.totalNodes());
  }
  file.close();
}

}  // namespace fracflow::dfn
