// Image data files.
#include "vtk/image_data.hpp"

#include <cstddef>

#include "io/check.hpp"
#include "io/number_format.hpp"
#include "vtk/xml_writer.hpp"

namespace fracflow::vtk {

void writeImageData(const io::OutputTarget& target, const ImageData& image) {
  // Negative counts are refused before the product is taken in size_t, where they would wrap
  // around.
  FRACFLOW_CHECK(image.cellsX >= 0 && image.cellsY >= 0);
  const auto cells =
      static_cast<std::size_t>(image.cellsX) * static_cast<std::size_t>(image.cellsY);
  // The extent counts points rather than cells and is flat in z. For 4 × 3 cells it reads "0 4 0 3
  // 0 0", which holds 12 cells.
  const std::string extent =
      "0 " + io::formatInteger(image.cellsX) + " 0 " + io::formatInteger(image.cellsY) + " 0 0";

  XmlFile file(target, "ImageData");
  file.open(1, "ImageData",
            "WholeExtent=\"" + extent + "\" Origin=\"0 0 0\" Spacing=\"" +
                io::formatRoundTrip(image.spacingX) + " " + io::formatRoundTrip(image.spacingY) +
                " 1\"");
  file.open(2, "Piece", "Extent=\"" + extent + "\"");
  // With no cell data the CellData element is left out entirely.
  if (!image.cellData.empty()) {
    // The first array's name is given as the Scalars attribute, and every array must hold exactly
    // one tuple per cell.
    file.open(3, "CellData", "Scalars=\"" + escapeAttribute(image.cellData.front().name) + "\"");
    for (const DataArray& array : image.cellData) {
      FRACFLOW_CHECK(array.tupleCount() == cells);
      file.dataArray(4, array);
    }
    file.close(3, "CellData");
  }
  file.close(2, "Piece");
  file.close(1, "ImageData");
  file.finish();
}

}  // namespace fracflow::vtk
