// A folder on a file system too small for what a test writes: a tmpfs of the given size when
// the test may mount one (root), else a folder where the named file being written goes to
// /dev/full (a link at its temporary name). Unmounted with the object.
#pragma once

#include <filesystem>
#include <string>

namespace fracflow::testing {

class FullDisk {
 public:
  // fallbackFile: the real name of the file whose writing fails when no tmpfs can be mounted.
  FullDisk(const std::filesystem::path& folder, const std::string& size,
           const std::string& fallbackFile);
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk();
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace fracflow::testing
