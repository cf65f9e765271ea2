// The files of a realization that runs ahead of an earlier, unfinished one: each is written
// under its temporary name beside its real one, as always, but takes its real name only when
// the realization's turn comes, all of them in the order they were closed; an early end
// before then removes them. A real name that is a device or a FIFO (a dump sent to /dev/null)
// is written then, from the temporary file, so that nothing reaches it out of turn.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "io/temporary_files.hpp"

namespace fracflow::io {

class PendingRenames {
 public:
  PendingRenames() = default;
  PendingRenames(const PendingRenames&) = delete;
  PendingRenames& operator=(const PendingRenames&) = delete;

  // A closed file: temporary is to become final (copied into it when copyInto); name is the
  // path its writer was given, for messages.
  void add(std::filesystem::path temporary, std::filesystem::path final, std::string name,
           bool copyInto);

  // Carries out every rename in order, through temporaries when given. The first that fails
  // raises the Output error its writer would have raised; the rest stay pending.
  void carryOut(TemporaryFiles* temporaries);

  // Removes every temporary file still pending; never throws.
  void discard(TemporaryFiles* temporaries) noexcept;

 private:
  struct Rename {
    std::filesystem::path temporary;
    std::filesystem::path final;
    std::string name;
    bool copyInto = false;
  };
  std::mutex mutex_;
  std::vector<Rename> renames_;
};

}  // namespace fracflow::io
