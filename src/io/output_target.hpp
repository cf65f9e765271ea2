// Where an output file goes: its path, and the run's registry of temporary files, in which the
// file's temporary name is entered while it is written (without one the file is still written
// under its temporary name, only the registry does not know it); and, for a realization that
// runs ahead of an earlier one, the renames that wait for its turn.
#pragma once

#include <concepts>
#include <filesystem>

#include "io/pending_renames.hpp"
#include "io/temporary_files.hpp"

namespace fracflow::io {

struct OutputTarget {
  // From anything a path is made of, so that a plain path or name is a target of its own.
  template <typename Path>
  requires std::constructible_from<std::filesystem::path, const Path&> OutputTarget(
      const Path& where, TemporaryFiles* registry = nullptr, PendingRenames* waiting = nullptr)
      : path(where), temporaries(registry), pending(waiting) {}

  std::filesystem::path path;
  TemporaryFiles* temporaries = nullptr;
  PendingRenames* pending = nullptr;  // set: closing the file adds its rename here
};

}  // namespace fracflow::io
