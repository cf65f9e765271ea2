// Staging folders made by mkdtemp (a fresh name the system guarantees unique), committed by
// rename.
#include "study/staging.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "io/error.hpp"

namespace fracflow::study {
namespace fs = std::filesystem;

std::optional<fs::path> createStagingFolder(const fs::path& studyFolder, int realizationNumber,
                                            std::string* reason) {
  const std::string pattern =
      (studyFolder / (".fracflow-stage-" + std::to_string(realizationNumber) + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    if (reason != nullptr) *reason = std::strerror(errno);
    return std::nullopt;
  }
  return fs::path(name.data());
}

void commitStagingFolder(const fs::path& staging, const fs::path& studyFolder) {
  std::error_code error;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
    files.push_back(it->path());
  }
  if (error) {
    throw Error(ErrorKind::Output, staging.string() + ": " + error.message());
  }
  for (const fs::path& file : files) {
    const fs::path target = studyFolder / file.filename();
    fs::rename(file, target, error);
    if (error) {
      throw Error(ErrorKind::Output, "cannot move " + file.string() + " to " + target.string() +
                                         ": " + error.message());
    }
  }
  fs::remove(staging, error);
}

void removeStagingFolder(const fs::path& staging) noexcept {
  std::error_code error;
  fs::remove_all(staging, error);
}

std::string asInStudyFolder(std::string text, const fs::path& staging,
                            const fs::path& studyFolder) {
  const std::string from = (staging / "").string();
  const std::string to = (studyFolder / "").string();
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace fracflow::study
