// A ParaView data collection (.pvd): a series of data set files, one per time step, that
// ParaView opens as one data set whose time runs over the steps.
#pragma once

#include <string>
#include <vector>

#include "io/output_target.hpp"

namespace fracflow::vtk {

struct CollectionEntry {
  int timestep = 0;
  std::string file;  // relative to the collection file's folder
};

// Writes the entries, in the order given, to the target through the checked output file.
void writeCollection(const io::OutputTarget& target, const std::vector<CollectionEntry>& entries);

}  // namespace fracflow::vtk
