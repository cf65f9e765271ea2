// Files of a study written whole: under a temporary name in their folder, renamed into place
// once complete, so that a reader never finds half a file under the real name.
#pragma once

#include <filesystem>
#include <string_view>

namespace fracflow::study {

// Replaces (or creates) path with text, byte for byte. An Output error names the file when it
// cannot be written; the temporary file is then removed.
void writeWholeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace fracflow::study
