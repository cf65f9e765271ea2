// Files of a study written whole: under their temporary name in their folder, renamed into
// place once complete, so that a reader never finds half a file under the real name.
#pragma once

#include <filesystem>
#include <string_view>

#include "io/output_target.hpp"

namespace fracflow::study {

// Replaces (or creates) the target with text, byte for byte. An Output error names the file
// when it cannot be written; the temporary file is then removed.
void writeWholeFile(const io::OutputTarget& target, std::string_view text);

// Makes folder, and its parents, when missing. An Output error names it when it cannot be made.
void makeFolder(const std::filesystem::path& folder);

}  // namespace fracflow::study
