/*
 * Tests writeUnstructuredGrid against the exact text of ASCII VTK XML unstructured-grid files. The
 * cases are a line network whose cells share a point and carry point and cell data, an empty
 * vertex grid, and a target path that cannot be created as a file. Each test writes into its own
 * TempDir and compares readFile's bytes with the expected text, so any change of spacing, order or
 * number format fails it.
 */
#include "vtk/unstructured_grid.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "io/error.hpp"
#include "support/expect_error.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fracflow::vtk {
namespace {

using fracflow::testing::readFile;
using fracflow::testing::TempDir;

// The opening lines every file starts with; each test appends its Piece and the closing tags.
constexpr const char* kHeader =
    "<?xml version=\"1.0\"?>\n"
    "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" "
    "header_type=\"UInt64\">\n"
    "  <UnstructuredGrid>\n";

TEST(VtkUnstructuredGrid, LinesShareTheirCommonPoint) {
  TempDir dir;
  const std::string name = (dir.path() / "Network.0001.vtu").string();
  UnstructuredGrid grid;
  // points holds x,y pairs, here (0, 0.5), (1.25, 0.5) and (2, 1). The file writes each with a
  // third coordinate of 0.
  grid.points = {0.0, 0.5, 1.25, 0.5, 2.0, 1.0};
  grid.shape = CellShape::Line;
  // Two line cells by point index, 0-1 and 1-2, both using point 1. In the file, offsets are the
  // running end of each cell's indices, 2 and 4, and type 3 is the VTK line.
  grid.connectivity = {0, 1, 1, 2};
  grid.pointData.push_back(
      floatArray("head", {10.0, std::numeric_limits<double>::quiet_NaN(), 0.0}));
  grid.cellData.push_back(floatArray("perm", {1e-3, 2.5}));
  // byteArray values come out as UInt8 and floatArray values as Float64. The first array of each
  // group is named in its Scalars attribute.
  grid.cellData.push_back(byteArray("backbone", {1, 0}));
  writeUnstructuredGrid(name, grid);
  EXPECT_EQ(readFile(name),
            std::string(kHeader) +
                "    <Piece NumberOfPoints=\"3\" NumberOfCells=\"2\">\n"
                "      <PointData Scalars=\"head\">\n"
                "        <DataArray type=\"Float64\" Name=\"head\" format=\"ascii\">\n"
                "10\nnan\n0\n"
                "        </DataArray>\n"
                "      </PointData>\n"
                "      <CellData Scalars=\"perm\">\n"
                "        <DataArray type=\"Float64\" Name=\"perm\" format=\"ascii\">\n"
                "0.001\n2.5\n"
                "        </DataArray>\n"
                "        <DataArray type=\"UInt8\" Name=\"backbone\" format=\"ascii\">\n"
                "1\n0\n"
                "        </DataArray>\n"
                "      </CellData>\n"
                "      <Points>\n"
                "        <DataArray type=\"Float64\" Name=\"Points\" "
                "NumberOfComponents=\"3\" format=\"ascii\">\n"
                "0 0.5 0\n1.25 0.5 0\n2 1 0\n"
                "        </DataArray>\n"
                "      </Points>\n"
                "      <Cells>\n"
                "        <DataArray type=\"Int32\" Name=\"connectivity\" format=\"ascii\">\n"
                "0 1\n1 2\n"
                "        </DataArray>\n"
                "        <DataArray type=\"Int32\" Name=\"offsets\" format=\"ascii\">\n"
                "2\n4\n"
                "        </DataArray>\n"
                "        <DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">\n"
                "3\n3\n"
                "        </DataArray>\n"
                "      </Cells>\n"
                "    </Piece>\n"
                "  </UnstructuredGrid>\n"
                "</VTKFile>\n");
}

TEST(VtkUnstructuredGrid, NoCellsAndNoDataStillMakeAValidFile) {
  TempDir dir;
  const std::string name = (dir.path() / "Particles.0001.vtu").string();
  UnstructuredGrid grid;
  grid.shape = CellShape::Vertex;
  // With no points, cells or data, PointData and CellData are left out, while Points and Cells
  // stay with empty arrays.
  writeUnstructuredGrid(name, grid);
  EXPECT_EQ(readFile(name),
            std::string(kHeader) +
                "    <Piece NumberOfPoints=\"0\" NumberOfCells=\"0\">\n"
                "      <Points>\n"
                "        <DataArray type=\"Float64\" Name=\"Points\" "
                "NumberOfComponents=\"3\" format=\"ascii\">\n"
                "        </DataArray>\n"
                "      </Points>\n"
                "      <Cells>\n"
                "        <DataArray type=\"Int32\" Name=\"connectivity\" format=\"ascii\">\n"
                "        </DataArray>\n"
                "        <DataArray type=\"Int32\" Name=\"offsets\" format=\"ascii\">\n"
                "        </DataArray>\n"
                "        <DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">\n"
                "        </DataArray>\n"
                "      </Cells>\n"
                "    </Piece>\n"
                "  </UnstructuredGrid>\n"
                "</VTKFile>\n");
}

TEST(VtkUnstructuredGrid, AFileThatCannotBeCreatedIsNamed) {
  TempDir dir;
  const auto blocked = dir.path() / "Network.0002.vtu";
  // A folder at the target name keeps the file from being created. The error must be of kind
  // Output and name the file.
  std::filesystem::create_directory(blocked);
  UnstructuredGrid grid;
  EXPECT_ERROR(writeUnstructuredGrid(blocked.string(), grid), ErrorKind::Output,
               ::testing::HasSubstr("Network.0002.vtu"));
}

}  // namespace
}  // namespace fracflow::vtk
