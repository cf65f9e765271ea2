// fracgen's run: the parameter file, one network file per realization, and the summary
// that tells the user how many pieces each file holds and which meet_fracs reads them all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generator/command_line.hpp"
#include "generator/network_generation.hpp"
#include "io/temporary_files.hpp"
#include "io/text_stream.hpp"
#include "options/run_options.hpp"

namespace fracflow::generator {

// The checked options of a parameter file; an Input error naming the file when it cannot be
// read or holds an invalid value.
RunOptions loadOptions(const std::string& path);

// The network file at name in settings' output folder.
std::string outputPath(const GeneratorSettings& settings, const std::string& name);

// Creates the output folder of settings when it is missing.
void createOutputFolder(const GeneratorSettings& settings);

// The console line of a written network file: its fractures (or traces, as what names them)
// and pieces, the segment density, how many pieces the simulator takes as tiny and how many
// pieces two fractures shared (doubled, written once).
void reportNetworkFile(io::TextStream& console, const std::string& name, int count,
                       std::string_view what, const std::vector<Piece>& pieces,
                       const NetworkLaw& law, std::size_t doubled);

// The closing lines: the largest piece count and whether meet_fracs reads every piece.
void reportMeetFracs(io::TextStream& console, std::size_t largest, const std::string& largestFile,
                     int meetFracs, const std::string& parameterFile);

// Writes the network files of every realization and their summary to console. Errors
// (the parameter file, an output file) propagate as fracflow::Error. Each file is written under
// its temporary name, entered in temporaries when given, with the realizations written so far.
void runGenerator(const GeneratorSettings& settings, io::TextStream& console,
                  const ProgressReport& progress = {}, io::TemporaryFiles* temporaries = nullptr);

}  // namespace fracflow::generator
