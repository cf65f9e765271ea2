// The ParaView files of a realization.
#include "app/vtk_files.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/model_constants.hpp"
#include "dfn/end_heads.hpp"
#include "io/check.hpp"
#include "io/file_names.hpp"
#include "vtk/collection.hpp"

namespace fracflow::app {
namespace {

// Turns a realization's tables into ParaView data sets and writes one file per family.
// writeVtkDataSets writes whichever of network, grid and particles have tables and returns flags
// for those it wrote. addToSeries collects those flags per realization, and writeVtkSeriesFiles
// finally writes one series file per family listing the realizations that wrote it. The network
// becomes line cells whose points are shared at nodes, the grid records are laid onto the full
// cellx by celly image, and each particle stop becomes one vertex. kUnknown, a quiet NaN, stands
// for a value that was not solved or is not known.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// These are the byte codes of the grid's kind array. A cell with no record stays Inactive.
enum class CellKind : std::uint8_t { Inactive = 0, ActiveBoundary = 1, ActiveInternal = 2 };

// These are the codes of the particles' end array: 0 arrived, 1 stuck, 2 timed out. Any value not
// listed also gives 2.
std::uint8_t walkEndCode(transport::WalkEnd end) {
  switch (end) {
    case transport::WalkEnd::Arrived:
      return 0;
    case transport::WalkEnd::Stuck:
      return 1;
    case transport::WalkEnd::TimedOut:
      break;
  }
  return 2;
}

void writeSeries(const std::filesystem::path& folder, io::RealizationFile family,
                 const std::vector<int>& realizations, io::TemporaryFiles* temporaries) {
  // Entries keep the order in which realizations were added, each naming that realization's file
  // of the family. The series file goes into the same folder.
  std::vector<vtk::CollectionEntry> entries;
  entries.reserve(realizations.size());
  for (const int number : realizations) {
    entries.push_back({number, io::realizationFileName(family, number)});
  }
  vtk::writeCollection({(folder / io::seriesFileName(family)).string(), temporaries}, entries);
}

}  // namespace

vtk::UnstructuredGrid networkDataSet(const SegmentTable& segments, const NodeTable& nodes,
                                     bool headsSolved, const std::vector<int>& backboneSegments) {
  // findEndNodes gives the node each segment end sits on, or kNoNode.
  const dfn::EndNodes ends = dfn::findEndNodes(segments, nodes);
  vtk::UnstructuredGrid grid;
  grid.shape = vtk::CellShape::Line;
  grid.connectivity.reserve(2 * segments.size());
  std::vector<double> heads;
  // -1 marks a node that has no point yet. Only nodes that some segment end sits on ever get a
  // point.
  std::vector<std::int32_t> pointOfNode(nodes.nodes.size(), -1);
  const auto addPoint = [&](double x, double y, double head) {
    grid.points.push_back(x);
    grid.points.push_back(y);
    heads.push_back(head);
    // heads grows by one per point, in step with the x, y pairs, so its size less one is the new
    // point's index.
    return static_cast<std::int32_t>(heads.size() - 1);
  };
  // The point of a segment end: its node's, shared by every end the node holds.
  const auto endPoint = [&](int node, double x, double y) {
    // An end on no node gets a fresh point each time, with an unknown head, so such ends are never
    // joined to each other.
    if (node == dfn::kNoNode) return addPoint(x, y, kUnknown);
    std::int32_t& point = pointOfNode[static_cast<std::size_t>(node)];
    if (point < 0) {
      const Node& n = nodes.nodes[static_cast<std::size_t>(node)];
      // A head is read only when the node heads were solved. Otherwise the point's head is NaN.
      point = addPoint(n.x, n.y, headsSolved ? n.head : kUnknown);
    }
    return point;
  };

  std::vector<double> perm;
  std::vector<double> flow;
  perm.reserve(segments.size());
  flow.reserve(segments.size());
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const Segment& segment = segments[s];
    const std::int32_t p1 = endPoint(ends.node1[s], segment.x1, segment.y1);
    const std::int32_t p2 = endPoint(ends.node2[s], segment.x2, segment.y2);
    grid.connectivity.push_back(p1);
    grid.connectivity.push_back(p2);
    // A NaN head at either end, from an unsolved network or an end on no node, makes that
    // segment's flow NaN too.
    const double h1 = heads[static_cast<std::size_t>(p1)];
    const double h2 = heads[static_cast<std::size_t>(p2)];
    perm.push_back(segment.perm);
    // As the FlowData file has it, so the two agree to the bit.
    flow.push_back(
        std::fabs(kConductanceFactor * (h1 - h2) * segment.perm / segmentLength(segment)));
  }
  // Every segment starts off the backbone and each listed index is set to 1. An index out of range
  // fails the check, and a repeated index just sets 1 again.
  std::vector<std::uint8_t> backbone(segments.size(), 0);
  for (const int s : backboneSegments) {
    FRACFLOW_CHECK(s >= 0 && static_cast<std::size_t>(s) < segments.size());
    backbone[static_cast<std::size_t>(s)] = 1;
  }

  // The head array is moved only here, after the flow loop has finished reading it by point index.
  grid.pointData.push_back(vtk::floatArray("head", std::move(heads)));
  grid.cellData.push_back(vtk::floatArray("perm", std::move(perm)));
  grid.cellData.push_back(vtk::floatArray("flow", std::move(flow)));
  grid.cellData.push_back(vtk::byteArray("backbone", std::move(backbone)));
  return grid;
}

vtk::ImageData gridDataSet(const CellTable& table, const grid::GridGeometry& grid) {
  // The arrays cover every cell of the grid, not only those with records. Face arrays hold four
  // values per cell.
  const auto count = static_cast<std::size_t>(grid.cellx) * static_cast<std::size_t>(grid.celly);
  std::vector<double> head(count, kUnknown);
  std::vector<std::uint8_t> kind(count, static_cast<std::uint8_t>(CellKind::Inactive));
  std::vector<double> faceK(4 * count, 0.0);
  std::vector<double> kSum(4 * count, 0.0);
  std::vector<double> crfactor(4 * count, 0.0);
  for (std::size_t m = 0; m < table.cells.size(); ++m) {
    const Cell& cell = table.cells[m];
    // A record keeps only its centre, ((i + 0.5) · dx, (j + 0.5) · dy).
    const auto i = static_cast<int>(std::floor(cell.center[0] / grid.cellSizeX));
    const auto j = static_cast<int>(std::floor(cell.center[1] / grid.cellSizeY));
    FRACFLOW_CHECK(i >= 0 && i < grid.cellx && j >= 0 && j < grid.celly);
    // The centre must match the geometry's centre exactly. A record laid out on some other grid
    // fails the check instead of landing in a neighbouring cell.
    FRACFLOW_CHECK(cell.center[0] == grid.centerX(i) && cell.center[1] == grid.centerY(j));
    // The index is row-major with i fastest: with cellx 10, cell (3, 2) is v = 23, and its four
    // face values sit at 4v to 4v + 3.
    const std::size_t v = static_cast<std::size_t>(i) +
                          static_cast<std::size_t>(j) * static_cast<std::size_t>(grid.cellx);
    head[v] = cell.head;
    // Records before boundaryCells in the table are boundary cells, and the rest are internal.
    kind[v] = static_cast<std::uint8_t>(static_cast<int>(m) < table.boundaryCells
                                            ? CellKind::ActiveBoundary
                                            : CellKind::ActiveInternal);
    for (std::size_t f = 0; f < 4; ++f) {
      faceK[4 * v + f] = cell.faceK[f];
      kSum[4 * v + f] = cell.kSum[f];
      crfactor[4 * v + f] = cell.crfactor[f];
    }
  }
  // The image has cellx by celly cells of the geometry's sizes, and its cell data follow in this
  // order.
  vtk::ImageData image{grid.cellx, grid.celly, grid.cellSizeX, grid.cellSizeY, {}};
  image.cellData.push_back(vtk::floatArray("head", std::move(head)));
  image.cellData.push_back(vtk::byteArray("kind", std::move(kind)));
  image.cellData.push_back(vtk::floatArray("faceK", std::move(faceK), 4));
  image.cellData.push_back(vtk::floatArray("kSum", std::move(kSum), 4));
  image.cellData.push_back(vtk::floatArray("crfactor", std::move(crfactor), 4));
  return image;
}

vtk::UnstructuredGrid particleDataSet(const std::vector<transport::ParticleStop>& stops) {
  vtk::UnstructuredGrid grid;
  grid.shape = vtk::CellShape::Vertex;
  std::vector<double> time;
  std::vector<double> start;
  std::vector<std::uint8_t> end;
  for (const transport::ParticleStop& stop : stops) {
    // Each vertex cell names its own point, the index that point is about to take.
    grid.connectivity.push_back(static_cast<std::int32_t>(grid.pointCount()));
    grid.points.push_back(stop.x);
    grid.points.push_back(stop.y);
    time.push_back(stop.t);
    // start holds three components per stop: the start point, with z set to 0.
    start.insert(start.end(), {stop.startX, stop.startY, 0.0});
    end.push_back(walkEndCode(stop.end));
  }
  grid.pointData.push_back(vtk::floatArray("time", std::move(time)));
  grid.pointData.push_back(vtk::floatArray("start", std::move(start), 3));
  grid.pointData.push_back(vtk::byteArray("end", std::move(end)));
  return grid;
}

void addToSeries(VtkSeries& series, int realizationNumber, const VtkDataSets& dataSets) {
  // Only families that were actually written are listed, so a series never names a file that was
  // not written.
  if (dataSets.network) series.network.push_back(realizationNumber);
  if (dataSets.grid) series.grid.push_back(realizationNumber);
  if (dataSets.particles) series.particles.push_back(realizationNumber);
}

void writeVtkSeriesFiles(const std::filesystem::path& folder, const VtkSeries& series,
                         const VtkDataSets& which, io::TemporaryFiles* temporaries) {
  // A series file is written only for a family asked for in which and written by at least one
  // realization.
  if (which.network && !series.network.empty()) {
    writeSeries(folder, io::RealizationFile::NetworkVtk, series.network, temporaries);
  }
  if (which.grid && !series.grid.empty()) {
    writeSeries(folder, io::RealizationFile::GridVtk, series.grid, temporaries);
  }
  if (which.particles && !series.particles.empty()) {
    writeSeries(folder, io::RealizationFile::ParticlesVtk, series.particles, temporaries);
  }
}

VtkDataSets writeVtkDataSets(const std::filesystem::path& folder, int realizationNumber,
                             const VtkTables& tables, const grid::GridGeometry& grid,
                             io::TemporaryFiles* temporaries) {
  using io::RealizationFile;
  const auto path = [&](RealizationFile family) {
    // Each file goes into folder under the family's name for this realization. The run's
    // temporaries registry is passed along with it.
    return io::OutputTarget((folder / io::realizationFileName(family, realizationNumber)).string(),
                            temporaries);
  };
  VtkDataSets written;
  if (tables.segments != nullptr && tables.nodes != nullptr) {
    // Without a backbone list, every segment is written as off the backbone.
    const std::vector<int> noBackbone;
    vtk::writeUnstructuredGrid(
        path(RealizationFile::NetworkVtk),
        networkDataSet(*tables.segments, *tables.nodes, tables.nodeHeadsSolved,
                       tables.backboneSegments ? *tables.backboneSegments : noBackbone));
    // Each flag is set only after its write returns. A writer that throws leaves the earlier data
    // sets flagged and the rest unflagged.
    written.network = true;
  }
  if (tables.cells != nullptr) {
    vtk::writeImageData(path(RealizationFile::GridVtk), gridDataSet(*tables.cells, grid));
    written.grid = true;
  }
  if (tables.networkParticles != nullptr) {
    vtk::writeUnstructuredGrid(path(RealizationFile::ParticlesVtk),
                               particleDataSet(*tables.networkParticles));
    written.particles = true;
  }
  return written;
}

}  // namespace fracflow::app
