// Whole-file writes through a temporary name beside the file.
#include "study/whole_file.hpp"

#include <fstream>
#include <string>
#include <system_error>

#include "io/error.hpp"

namespace fracflow::study {

void writeWholeFile(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temporary = path;
  temporary.replace_filename("." + path.filename().string() + ".tmp");
  bool written = false;
  {
    std::ofstream file(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
    if (file) {
      file.write(text.data(), static_cast<std::streamsize>(text.size()));
      file.flush();
      written = static_cast<bool>(file);
    }
  }
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    throw Error(ErrorKind::Output, path.string() + ": cannot write the file");
  }
}

}  // namespace fracflow::study
