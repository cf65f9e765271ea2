// The registry of temporary files, and the run's progress.
#include "io/temporary_files.hpp"

#include <algorithm>
#include <system_error>

namespace fracflow::io {

std::filesystem::path temporaryPath(const std::filesystem::path& path) {
  return path.parent_path() / ("." + path.filename().string() + ".part");
}

void TemporaryFiles::waitIfStopped(std::unique_lock<std::mutex>& lock) {
  // Nobody notifies: a thread that comes here after the stop waits until the process ends.
  never_.wait(lock, [this] { return !stopped_; });
}

std::ofstream TemporaryFiles::createFile(const std::filesystem::path& path) {
  // Registered before it exists and created under the lock: an interruption either finds the
  // name registered and removes the file, or stops this thread before the file is made.
  std::unique_lock lock(mutex_);
  waitIfStopped(lock);
  files_.insert(path);
  return std::ofstream(path, std::ios::out | std::ios::trunc | std::ios::binary);
}

std::error_code TemporaryFiles::commit(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
  std::unique_lock lock(mutex_);
  waitIfStopped(lock);
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (!error) files_.erase(from);
  return error;
}

void TemporaryFiles::discard(const std::filesystem::path& path) {
  std::unique_lock lock(mutex_);
  waitIfStopped(lock);
  std::error_code ignored;
  if (files_.erase(path) > 0) std::filesystem::remove(path, ignored);
}

void TemporaryFiles::planRealizations(int first, int last) {
  std::unique_lock lock(mutex_);
  waitIfStopped(lock);
  progress_.first = first;
  progress_.last = last;
}

void TemporaryFiles::realizationCompleted(int number) {
  std::unique_lock lock(mutex_);
  waitIfStopped(lock);
  std::vector<int>& completed = progress_.completed;
  completed.insert(std::upper_bound(completed.begin(), completed.end(), number), number);
}

RunProgress TemporaryFiles::stopAndRemoveAll() {
  std::unique_lock lock(mutex_);
  waitIfStopped(lock);
  stopped_ = true;
  std::error_code ignored;
  for (const std::filesystem::path& file : files_) std::filesystem::remove(file, ignored);
  files_.clear();
  return progress_;
}

}  // namespace fracflow::io
