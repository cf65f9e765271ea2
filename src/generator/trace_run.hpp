// fracgen --traces: the network files of a study from a fracture trace map, the same pieces in
// every realization, with the permeability values given or drawn per realization.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator/command_line.hpp"
#include "generator/trace_map.hpp"
#include "io/temporary_files.hpp"
#include "io/text_stream.hpp"

namespace fracflow::generator {

// The parameter file text with the value of each given line (1-based) replaced, the rest of
// every line (its label, its line break) kept.
std::string replaceParameterValues(std::string_view text,
                                   const std::vector<std::pair<int, std::string>>& values);

// Reads the map and the parameter file, checks both, then writes the network files (and, with
// --set-domain, the parameter file) and the summary to console. An Input error (bad map,
// parameter file or window) is raised before any file is written.
// Vector files (not text) are read by readVector.
void runTraceMap(const GeneratorSettings& settings, io::TextStream& console,
                 const VectorMapReader& readVector, io::TemporaryFiles* temporaries = nullptr);

}  // namespace fracflow::generator
