// Result files by realization, and the choice of the side folder's name.
#include "study/side_folder.hpp"

#include <array>
#include <system_error>

#include "io/file_names.hpp"

namespace fracflow::study {
namespace {

// Every file a realization writes by the table of io/file_names.hpp, the ParaView data sets
// of fracflow --vtk and the budget of fracflow --budget included.
constexpr std::array<io::RealizationFile, 21> kResultFiles = {
    io::RealizationFile::Fractures, io::RealizationFile::Segments,
    io::RealizationFile::DfnMatrix, io::RealizationFile::DfnRhs,
    io::RealizationFile::NoConDfn,  io::RealizationFile::Backbone,
    io::RealizationFile::DfnHeads,  io::RealizationFile::FlowData,
    io::RealizationFile::DfnFlow,   io::RealizationFile::LastLocations,
    io::RealizationFile::DfnCurve,  io::RealizationFile::GridMatrix,
    io::RealizationFile::GridRhs,   io::RealizationFile::NoConGrid,
    io::RealizationFile::GridHeads, io::RealizationFile::GridFlow,
    io::RealizationFile::GridCurve, io::RealizationFile::NetworkVtk,
    io::RealizationFile::GridVtk,   io::RealizationFile::ParticlesVtk,
    io::RealizationFile::Budget,
};

bool present(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::vector<std::string> resultFilesOf(const std::filesystem::path& folder, int realizationNumber) {
  std::vector<std::string> names;
  for (const io::RealizationFile file : kResultFiles) {
    names.push_back(io::realizationFileName(file, realizationNumber));
  }
  std::erase_if(names, [&](const std::string& name) { return !present(folder / name); });
  return names;
}

std::filesystem::path unusedSideFolder(const std::filesystem::path& folder) {
  std::filesystem::path side = folder / kSideFolderName;
  for (int n = 2; present(side); ++n) {
    side = folder / (std::string(kSideFolderName) + "." + std::to_string(n));
  }
  return side;
}

}  // namespace fracflow::study
