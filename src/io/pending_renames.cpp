// Renames kept for their turn, carried out in order.
#include "io/pending_renames.hpp"

#include <fstream>
#include <system_error>
#include <utility>

#include "io/error.hpp"

namespace fracflow::io {
namespace {

// Goes through the registry when one is given, so the name is also unregistered. Without a
// registry the file is removed directly, and any error, such as a file already gone, is ignored.
void removeTemporary(const std::filesystem::path& temporary, TemporaryFiles* temporaries) {
  if (temporaries != nullptr) {
    temporaries->discard(temporary);
  } else {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
}

// The bytes of temporary written into the device or FIFO final, as its writer would have
// written them in place.
bool copyInto(const std::filesystem::path& temporary, const std::filesystem::path& final) {
  std::ifstream from(temporary, std::ios::binary);
  std::ofstream to(final, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!from || !to) return false;
  // An empty temporary is skipped because streaming an empty buffer inserts no characters and sets
  // failbit on to, which would report an empty output as unwritten.
  if (from.peek() != std::ifstream::traits_type::eof()) to << from.rdbuf();
  to.flush();
  return static_cast<bool>(to) && !from.bad();
}

}  // namespace

void PendingRenames::add(std::filesystem::path temporary, std::filesystem::path final,
                         std::string name, bool copyInto) {
  const std::lock_guard lock(mutex_);
  renames_.push_back({std::move(temporary), std::move(final), std::move(name), copyInto});
}

void PendingRenames::carryOut(TemporaryFiles* temporaries) {
  const std::lock_guard lock(mutex_);
  while (!renames_.empty()) {
    // Each entry is taken off the queue before it is acted on, so a failing entry is dropped with
    // its temporary while later ones stay pending. With a, b, c queued and b failing, a is in
    // place and c is left for discard.
    const Rename rename = renames_.front();
    renames_.erase(renames_.begin());
    if (rename.copyInto) {
      const bool written = copyInto(rename.temporary, rename.final);
      // The temporary is removed whether or not the copy worked, and before the error is raised.
      removeTemporary(rename.temporary, temporaries);
      if (!written) throw Error(ErrorKind::Output, rename.name + ": cannot write the output file");
      continue;
    }
    std::error_code error;
    if (temporaries != nullptr) {
      error = temporaries->commit(rename.temporary, rename.final);
    } else {
      std::filesystem::rename(rename.temporary, rename.final, error);
    }
    if (error) {
      // commit leaves a failed source registered, so removing it through the registry also
      // unregisters it.
      removeTemporary(rename.temporary, temporaries);
      throw Error(ErrorKind::Output, rename.name + ": cannot give the written file its name (" +
                                         error.message() + ")");
    }
  }
}

void PendingRenames::discard(TemporaryFiles* temporaries) noexcept {
  try {
    const std::lock_guard lock(mutex_);
    for (const Rename& rename : renames_) removeTemporary(rename.temporary, temporaries);
    renames_.clear();
  } catch (...) {
    // Whatever is left, an interruption or the next run's writer replaces.
  }
}

}  // namespace fracflow::io
