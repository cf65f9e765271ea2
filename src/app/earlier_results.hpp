// Result files an earlier run left in the folder a run starts in: which of them this run will
// write again (when their realization gets that far) and which will stay as they are, so that
// a stale file (a realization beyond numberruns, a family switched off, an old non-convergence
// file) is not taken for a result of this run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/realization_range.hpp"
#include "options/run_options.hpp"

namespace fracflow::app {

// The files a run writes beyond those its parameter file switches on.
struct ExtraFiles {
  bool vtk = false;     // --vtk: the ParaView files
  bool budget = false;  // --budget: Budget.NNNN.txt
};

// The note for folder, one line per kind, or nullopt when it holds no result file; extra: what
// this run writes beyond its switches. A run of a range of realizations (one task of a cluster
// job) leaves out the files of the study's other realizations: they are the other tasks'
// results.
std::optional<std::string> earlierResultsNote(const RunOptions& options, ExtraFiles extra,
                                              const std::filesystem::path& folder,
                                              const std::optional<RealizationRange>& range = {});

}  // namespace fracflow::app
