// The grid budget and clusters over the neighbours of the flow system.
#include "grid/budget.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/model_constants.hpp"
#include "grid/face_coefficient.hpp"
#include "grid/neighbour_matches.hpp"

namespace fracflow::grid {
namespace {

// Calls visit(m, conductance) for every cell m that cell k is coupled with, in the order of
// the flow system's row (a cell found by two tests twice, never k itself).
template <typename Visit>
void forEachCoupling(const CellTable& table, const GridGeometry& grid, const CellIndex& index,
                     int k, std::vector<NeighbourMatch>& matches, Visit visit) {
  // Maps the index of each shifted point to a face: point 0 lies above, so it is tested on the top
  // face.
  constexpr int kFaceOf[4] = {kTop, kRight, kBottom, kLeft};
  const Cell& cell = table.cells[static_cast<std::size_t>(k)];
  const double x = cell.center[0];
  const double y = cell.center[1];
  const double dx = grid.cellSizeX;
  const double dy = grid.cellSizeY;
  // Each point is one cell size from the centre. findNeighbourMatches refills the reused matches
  // buffer.
  const WindowPoint points[4] = {{x, y + dy}, {x + dx, y}, {x, y - dy}, {x - dx, y}};
  findNeighbourMatches(index, points, matches);
  for (const NeighbourMatch& match : matches) {
    // A cell's own centre may match a shifted point, and it is skipped.
    if (match.cell == k) continue;
    const Cell& m = table.cells[static_cast<std::size_t>(match.cell)];
    const int face = kFaceOf[match.test];
    const double a = cell.faceK[face];
    const double q = m.faceK[oppositeFace(face)];
    // Two closed faces give no coupling. Otherwise the conductance is faceCoefficient(a, q) / d ·
    // kConductanceFactor, with d = dy across the top and bottom faces.
    if (a + q == 0.0) continue;
    const double d = face == kTop || face == kBottom ? dy : dx;
    visit(match.cell, faceCoefficient(a, q) * (1.0 / d) * kConductanceFactor);
  }
}

}  // namespace

WaterBudget computeBudget(const CellTable& table, const GridGeometry& grid, const CellIndex& index,
                          double tol) {
  std::vector<NeighbourMatch> matches;
  WaterBudget budget;
  // Fixed-head cells are the first boundaryCells entries of the table, and internal cells follow
  // them.
  for (int b = 0; b < table.boundaryCells; ++b) {
    const Cell& cell = table.cells[static_cast<std::size_t>(b)];
    double arriving = 0.0;
    forEachCoupling(table, grid, index, b, matches, [&](int m, double conductance) {
      // Positive when the neighbours stand higher. For example, conductance 0.5, neighbour head 3
      // and cell head 1 add +1.
      arriving += conductance * (table.cells[static_cast<std::size_t>(m)].head - cell.head);
    });
    addExchange(budget, cell.center[0], cell.center[1], arriving);
  }
  double sumSquares = 0.0;
  // Rebuilds each internal row's right-hand side: only fixed-head neighbours add -c·h. sumSquares
  // is |b|².
  for (int k = table.boundaryCells; k < table.totalCells(); ++k) {
    double rhs = 0.0;
    forEachCoupling(table, grid, index, k, matches, [&](int m, double conductance) {
      if (m < table.boundaryCells) {
        rhs -= conductance * table.cells[static_cast<std::size_t>(m)].head;
      }
    });
    sumSquares += rhs * rhs;
  }
  budget.explained =
      std::sqrt(static_cast<double>(table.internalCells)) * tol * std::sqrt(sumSquares) +
      1e-9 * (budget.in + budget.out);
  return budget;
}

Connectivity findClusters(const CellTable& table, const GridGeometry& grid,
                          const CellIndex& index) {
  const auto count = static_cast<std::size_t>(table.totalCells());
  DisjointSets sets(count);
  std::vector<unsigned> faces(count, 0);
  std::vector<NeighbourMatch> matches;
  for (int k = 0; k < table.totalCells(); ++k) {
    // Any non-zero coupling joins two cells, including couplings between two fixed-head cells.
    forEachCoupling(table, grid, index, k, matches, [&](int m, double conductance) {
      if (conductance != 0.0) sets.join(static_cast<std::size_t>(k), static_cast<std::size_t>(m));
    });
    // Only fixed-head cells mark the faces of the domain.
    if (k >= table.boundaryCells) continue;
    const Cell& cell = table.cells[static_cast<std::size_t>(k)];
    // The column and row come from the centre. A cell with i == cellx-1 and j == 0 gets both the
    // right and bottom bits.
    const auto i = static_cast<int>(std::floor(cell.center[0] / grid.cellSizeX));
    const auto j = static_cast<int>(std::floor(cell.center[1] / grid.cellSizeY));
    unsigned& f = faces[static_cast<std::size_t>(k)];
    if (j == grid.celly - 1) f |= kTopFaceBit;
    if (i == grid.cellx - 1) f |= kRightFaceBit;
    if (j == 0) f |= kBottomFaceBit;
    if (i == 0) f |= kLeftFaceBit;
  }
  // Every cell weighs 1.
  return summarizeClusters(sets, faces, std::vector<double>(count, 1.0));
}

}  // namespace fracflow::grid
