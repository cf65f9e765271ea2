// A run whose standard error is a terminal (a pseudo-terminal the test reads), for what a
// program shows only there; standard output goes to a file as in runExecutable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_fracflow.hpp"

namespace fracflow::testing {

// Runs executable (a full path) in folder; err holds every byte written to the terminal.
RunResult runWithTerminalStderr(const std::string& executable, const std::filesystem::path& folder,
                                const std::vector<std::string>& args = {});

}  // namespace fracflow::testing
