// Face flows of the domain, boundary cell by boundary cell in array order.
#include "grid/face_flows.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include "core/model_constants.hpp"
#include "grid/face_coefficient.hpp"
#include "grid/neighbour_matches.hpp"

namespace fracflow::grid {
namespace {

// The flux from cell n into cell b across face `face` of b (n's opposite face facing it).
// Adds nothing when the two facing values sum to 0: the cells are not coupled.
void addFlux(double& flow, const Cell& b, const Cell& n, int face, double d) {
  const double a = b.faceK[face];
  const double q = n.faceK[oppositeFace(face)];
  if (a + q == 0.0) return;
  flow += faceCoefficient(a, q) * ((n.head - b.head) / d) * kConductanceFactor;
}

// One neighbour test of a boundary cell b: where its neighbour's centre lies, the face flow its
// flux adds to, the face of b it crosses and the distance of the two centres, and whether b
// lies where the test counts.
struct Exchange {
  WindowPoint neighbour;
  double* flow;
  int face;
  double d;
  bool counts;

  void add(const Cell& b, const Cell& n) const {
    if (counts) addFlux(*flow, b, n, face, d);
  }
};

template <std::size_t N>
std::array<WindowPoint, N> windowPoints(const Exchange (&exchanges)[N]) {
  std::array<WindowPoint, N> points;
  for (std::size_t t = 0; t < N; ++t) points[t] = exchanges[t].neighbour;
  return points;
}

bool inBand(double value, double centre, double low, double high) {
  return low * centre < value && value < high * centre;
}

}  // namespace

FaceFlows computeFaceFlows(const CellTable& table, const GridGeometry& grid,
                           const CellIndex& index) {
  const double dx = grid.cellSizeX;
  const double dy = grid.cellSizeY;
  const double topRowY = grid.domainW - 0.5 * dy;
  const double rightColumnX = grid.domainL - 0.5 * dx;
  const double bottomRowY = 0.5 * dy;
  const double leftColumnX = 0.5 * dx;
  FaceFlows flows;
  std::vector<NeighbourMatch> matches;
  for (int bi = 0; bi < table.boundaryCells; ++bi) {
    const Cell& b = table.cells[static_cast<std::size_t>(bi)];
    const double xb = b.center[0];
    const double yb = b.center[1];
    const WindowPoint below{xb, yb - dy};
    const WindowPoint above{xb, yb + dy};
    const WindowPoint leftOf{xb - dx, yb};
    const WindowPoint rightOf{xb + dx, yb};

    // Internal neighbours: each feeds the face on the far side of b from it.
    {
      const Exchange exchanges[4] = {
          {below, &flows.top, kBottom, dy, true},
          {leftOf, &flows.right, kLeft, dx, true},
          {above, &flows.bottom, kTop, dy, true},
          {rightOf, &flows.left, kRight, dx, true},
      };
      findNeighbourMatches(index, windowPoints(exchanges), matches);
      for (const NeighbourMatch& match : matches) {
        if (match.cell < table.boundaryCells) continue;
        exchanges[match.test].add(b, table.cells[static_cast<std::size_t>(match.cell)]);
      }
    }

    // Boundary neighbours: the exchange along the boundary rows and columns.
    const bool topRow = inBand(yb, topRowY, kFaceBandLow, kFaceBandHigh);
    const bool rightColumn = inBand(xb, rightColumnX, kFaceBandLow, kFaceBandHigh);
    const bool bottomRow = inBand(yb, bottomRowY, kFaceBandLow, kFaceBandHigh);
    const bool leftColumn = inBand(xb, leftColumnX, kFaceBandLow, kFaceBandHigh);
    const bool notCornerColumn =
        kCornerColumnLow * dx < xb && xb < kCornerColumnHigh * rightColumnX;
    {
      // In the order of the scan: the top row, the right column, the bottom row, the left
      // column.
      const Exchange exchanges[10] = {
          {leftOf, &flows.top, kLeft, dx, topRow && notCornerColumn},
          {rightOf, &flows.top, kRight, dx, topRow && notCornerColumn},
          {below, &flows.right, kBottom, dy, rightColumn},
          {above, &flows.right, kTop, dy, rightColumn},
          {leftOf, &flows.right, kLeft, dx, rightColumn},
          {leftOf, &flows.bottom, kLeft, dx, bottomRow && notCornerColumn},
          {rightOf, &flows.bottom, kRight, dx, bottomRow && notCornerColumn},
          {below, &flows.left, kBottom, dy, leftColumn},
          {above, &flows.left, kTop, dy, leftColumn},
          {rightOf, &flows.left, kRight, dx, leftColumn},
      };
      findNeighbourMatches(index, windowPoints(exchanges), matches);
      for (const NeighbourMatch& match : matches) {
        if (match.cell >= table.boundaryCells) continue;
        exchanges[match.test].add(b, table.cells[static_cast<std::size_t>(match.cell)]);
      }
    }
  }
  return flows;
}

}  // namespace fracflow::grid
