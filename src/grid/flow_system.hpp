// The steady-flow equations of the grid over its active internal cells: for each internal
// cell the flux balance with its coupled neighbours, the fixed heads of boundary neighbours
// moved to the right-hand side. Stored sparse (at most five entries per row on a usual grid).
#pragma once

#include "grid/cell.hpp"
#include "grid/cell_index.hpp"
#include "grid/grid_geometry.hpp"
#include "solvers/linear_system.hpp"

namespace fracflow::grid {

// Neighbours are every cell whose centre lies in the 1e-4 relative window about the shifted
// centre, in array order, except the row's own cell; a coupling to an internal neighbour adds
// to its entry, as the diagonal and the right-hand side accumulate, so the row of a cell that
// touches no boundary cell sums to zero. (Only on grids so fine that the window reaches past
// a cell size can one row name a cell twice, or its own cell.) The diagonal is always stored.
// Row and column r belong to cells[boundaryCells + r].
solvers::LinearSystem assembleFlowSystem(const CellTable& table, const GridGeometry& grid,
                                         const CellIndex& index);

}  // namespace fracflow::grid
