// Small file systems for the tests of a full disk.
#include "support/full_disk.hpp"

#include <cstdlib>

namespace fracflow::testing {

FullDisk::FullDisk(const std::filesystem::path& folder, const std::string& size,
                   const std::string& fallbackFile)
    : folder_(folder) {
  std::filesystem::create_directories(folder);
  const std::string mount =
      "mount -t tmpfs -o size=" + size + " fracflow-full '" + folder.string() + "' 2>/dev/null";
  // Without the right privileges mount fails, its message discarded, and the object falls back to
  // a link.
  mounted_ = std::system(mount.c_str()) == 0;
  if (!mounted_) {
    // The link takes the hidden temporary name of the file, so its writing goes to /dev/full and
    // fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", folder / ("." + fallbackFile + ".part"));
  }
}

FullDisk::~FullDisk() {
  // Only a tmpfs this object mounted is unmounted; a fallback link is left in the folder.
  if (!mounted_) return;
  [[maybe_unused]] const int status = std::system(("umount '" + folder_.string() + "'").c_str());
}

}  // namespace fracflow::testing
