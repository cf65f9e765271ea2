// Collection files.
#include "vtk/collection.hpp"

#include "io/number_format.hpp"
#include "vtk/xml_writer.hpp"

namespace fracflow::vtk {

void writeCollection(const io::OutputTarget& target, const std::vector<CollectionEntry>& entries) {
  XmlFile file(target, "Collection");
  file.open(1, "Collection");
  for (const CollectionEntry& entry : entries) {
    // Each entry becomes one DataSet element, and only its file name is escaped. For example,
    // timestep 3 and file a.vtu give timestep="3" group="" part="0" file="a.vtu".
    file.emptyElement(2, "DataSet",
                      "timestep=\"" + io::formatInteger(entry.timestep) +
                          "\" group=\"\" part=\"0\" file=\"" + escapeAttribute(entry.file) + "\"");
  }
  file.close(1, "Collection");
  file.finish();
}

}  // namespace fracflow::vtk
