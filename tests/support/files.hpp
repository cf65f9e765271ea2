// Whole files as text, their lines, and the file names of a folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fracflow::testing {

// The bytes of a file; throws when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Replaces the file with text, byte for byte; throws when it cannot be written.
void writeFile(const std::filesystem::path& path, const std::string& text);

// The lines of text, without their line breaks (a final line break ends the last line).
std::vector<std::string> linesOf(const std::string& text);

// The regular files of folder (names only), sorted.
std::vector<std::string> fileNames(const std::filesystem::path& folder);

// Every entry of folder, hidden ones included, by name: a file's bytes, "<folder>" for a
// folder, "<other>" for anything else. For "these files and nothing else" checks.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder);

}  // namespace fracflow::testing
