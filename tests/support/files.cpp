// Whole files as text, their lines, and the file names of a folder.
#include "support/files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fracflow::testing {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  // In binary mode the istreambuf_iterator range returns every byte unchanged, carriage returns
  // and whitespace included.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // The state is checked after writing, so both a failed open and a failed write throw.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each '\n' but keeps any '\r'. A final line break gives no empty last line:
  // "a\nb" and "a\nb\n" both give two lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // directory_iterator order is unspecified; sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  // The map keys entries by name, so results compare independently of directory order.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Directories are checked first. These checks follow links, so a link to a regular file is
    // read like one.
    if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else if (entry.is_regular_file()) {
      entries[name] = readFile(entry.path());
    } else {
      entries[name] = "<other>";
    }
  }
  return entries;
}

}  // namespace fracflow::testing
