// Where collecting a study puts the files of realizations that a sequential run would never
// have reached (an array runs every task, also those after a realization that ends the run):
// a side folder of the study, so that nothing an array task wrote is ever deleted.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fracflow::study {

inline constexpr std::string_view kSideFolderName = "after_early_end";

// The names of the result files of the realization found in folder (every file a realization
// writes, its ParaView data sets included; never its network data file), in a fixed order.
std::vector<std::string> resultFilesOf(const std::filesystem::path& folder, int realizationNumber);

// A name in folder that nothing holds yet: after_early_end, else after_early_end.2, .3, ...
// so that a second collect never mixes its files into the side folder of an earlier one.
std::filesystem::path unusedSideFolder(const std::filesystem::path& folder);

}  // namespace fracflow::study
