// The grid's water budget and connectivity once its heads are solved: what every fixed-head
// cell exchanges with its neighbours, internal and fixed-head alike (corner cells included),
// and the clusters of cells joined through coupled faces.
#pragma once

#include "core/clusters.hpp"
#include "core/water_budget.hpp"
#include "grid/cell.hpp"
#include "grid/cell_index.hpp"
#include "grid/grid_geometry.hpp"

namespace fracflow::grid {

// Neighbours and couplings are those of the flow system (the neighbour window about the four
// shifted centres, the face coefficient, 0.01 / d), taken for every cell. Each fixed-head cell
// nets what its neighbours bring it and lets it out at its centre. explained is
// √n · tol · |b| of the system's right-hand side plus 1e-9 of the flow, n being the internal
// cells.
WaterBudget computeBudget(const CellTable& table, const GridGeometry& grid, const CellIndex& index,
                          double tol);

// Cells coupled with a non-zero face coefficient are one cluster; a fixed-head cell reaches
// the faces of the domain beside its column and row (a corner cell two); every cell weighs 1.
Connectivity findClusters(const CellTable& table, const GridGeometry& grid, const CellIndex& index);

}  // namespace fracflow::grid
