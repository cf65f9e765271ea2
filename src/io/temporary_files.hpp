// The files a run is writing under temporary names, and the realizations it has completed:
// what an interrupted run removes and reports. One object per run, shared by all its threads; a
// registered file is created, renamed into place or removed only under its lock, so whoever takes
// the lock for good (the interruption) finds no step half done.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace fracflow::io {

// The hidden name a file is written under until it is complete: ".NAME.part" in its folder.
std::filesystem::path temporaryPath(const std::filesystem::path& path);

// How far a run got: the realizations it runs (first to last; none while last < first) and
// those that completed, ascending.
struct RunProgress {
  int first = 1;
  int last = 0;
  std::vector<int> completed;
};

class TemporaryFiles {
 public:
  TemporaryFiles() = default;
  TemporaryFiles(const TemporaryFiles&) = delete;
  TemporaryFiles& operator=(const TemporaryFiles&) = delete;

  // Registers path and creates (or empties) the file there for binary writing; the stream
  // tells whether that worked.
  std::ofstream createFile(const std::filesystem::path& path);
  // Renames from to to (replacing a file of that name) and unregisters from. On failure
  // from stays registered and the error says why.
  std::error_code commit(const std::filesystem::path& from, const std::filesystem::path& to);
  // Removes the registered file and unregisters it; a path that is not registered is left
  // alone.
  void discard(const std::filesystem::path& path);

  // The realizations the run is to run, then each one as it completes (its files in place).
  void planRealizations(int first, int last);
  void realizationCompleted(int number);

  // For an interrupted run: removes every registered file and folder and says how far the run
  // got. From then on every other call waits for good (nothing is created, renamed or removed
  // any more): call it once, right before the process ends.
  RunProgress stopAndRemoveAll();

 private:
  // Holds the calling thread for good once the registry is stopped.
  void waitIfStopped(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable never_;
  bool stopped_ = false;
  std::set<std::filesystem::path> files_;
  RunProgress progress_;
};

}  // namespace fracflow::io
