// Staging folders named after the realization and the process, committed by rename; through
// the run's registry of temporary files when it has one.
#include "study/staging.hpp"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "io/error.hpp"

namespace fracflow::study {
namespace fs = std::filesystem;

std::optional<fs::path> createStagingFolder(const fs::path& studyFolder, int realizationNumber,
                                            io::TemporaryFiles* temporaries, std::string* reason) {
  // With realization 7 and process 4242, the stem is ".fracflow-stage-7-4242"; later attempts add
  // "-1" up to "-99".
  const std::string stem = ".fracflow-stage-" + std::to_string(realizationNumber) + "-" +
                           std::to_string(static_cast<long long>(getpid()));
  std::error_code error;
  // A folder of that name can only be left by an earlier process of the same id that was
  // killed: the next free name then.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder =
        studyFolder / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
    // Only a name that already exists moves on to the next attempt. Any other failure to create
    // ends the search with the system's reason.
    if (fs::exists(fs::symlink_status(folder, error))) continue;
    const bool created = temporaries != nullptr ? temporaries->createFolder(folder, error)
                                                : fs::create_directory(folder, error);
    if (created && !error) return folder;
    if (reason != nullptr) *reason = error.message();
    // A failed attempt is also handed to the registry's discard.
    if (temporaries != nullptr) temporaries->discard(folder);
    return std::nullopt;
  }
  if (reason != nullptr) *reason = "every name is taken";
  return std::nullopt;
}

void commitStagingFolder(const fs::path& staging, const fs::path& studyFolder,
                         io::TemporaryFiles* temporaries) {
  std::error_code error;
  std::vector<fs::path> files;
  // Names are gathered before any move, since renaming entries while a directory_iterator walks
  // the folder leaves it unspecified which entries it still visits.
  for (fs::directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
    files.push_back(it->path());
  }
  if (error) {
    throw Error(ErrorKind::Output, staging.string() + ": " + error.message());
  }
  for (const fs::path& file : files) {
    const fs::path target = studyFolder / file.filename();
    if (temporaries != nullptr) {
      error = temporaries->commit(file, target);
    } else {
      fs::rename(file, target, error);
    }
    // The first failed move throws. Files already moved stay in the study folder, and the rest
    // stay in staging, which is not removed.
    if (error) {
      throw Error(ErrorKind::Output, "cannot move " + file.string() + " to " + target.string() +
                                         ": " + error.message());
    }
  }
  removeStagingFolder(staging, temporaries);
}

void removeStagingFolder(const fs::path& staging, io::TemporaryFiles* temporaries) noexcept {
  // When the registry's discard throws, the exception is swallowed and remove_all below removes
  // the folder instead. Errors of remove_all are dropped, keeping the noexcept promise.
  try {
    if (temporaries != nullptr) {
      temporaries->discard(staging);
      return;
    }
  } catch (...) {
    // Falls back to removing it directly.
  }
  std::error_code error;
  fs::remove_all(staging, error);
}

std::string asInStudyFolder(std::string text, const fs::path& staging,
                            const fs::path& studyFolder) {
  // Appending an empty element adds a trailing separator, so only paths inside staging match, not
  // a sibling whose name merely begins with it: "s/.fracflow-stage-7-42/x" becomes "s/x".
  const std::string from = (staging / "").string();
  const std::string to = (studyFolder / "").string();
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace fracflow::study
