// Output files with checked creation, writing and closing, written under a temporary name.
#include "io/output_file.hpp"

#include <system_error>

#include "io/error.hpp"

namespace fracflow::io {
namespace {

constexpr std::ios::openmode kWriting = std::ios::out | std::ios::trunc | std::ios::binary;

// Where a file for path is written and where it goes when finished.
struct Placement {
  std::filesystem::path final;
  std::filesystem::path temporary;  // empty: written in place
};

Placement placementOf(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A device or a FIFO (a dump sent to /dev/null) cannot be replaced by a renamed file, and
  // nothing of it could be truncated: it is written as it is. A folder in the way fails to open.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return {path, {}};
  }
  // A link to a regular file (results kept on another disk) stays a link: its target is
  // written beside itself and replaced.
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
    std::filesystem::path target = std::filesystem::canonical(path, error);
    if (!error) return {target, temporaryPath(target)};
  }
  return {path, temporaryPath(path)};
}

std::ofstream openFile(const Placement& placement, TemporaryFiles* temporaries) {
  if (placement.temporary.empty()) return std::ofstream(placement.final, kWriting);
  if (temporaries != nullptr) return temporaries->createFile(placement.temporary);
  return std::ofstream(placement.temporary, kWriting);
}

void removeTemporary(const std::filesystem::path& temporary, TemporaryFiles* temporaries) {
  if (temporary.empty()) return;
  if (temporaries != nullptr) {
    temporaries->discard(temporary);
  } else {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
}

}  // namespace

OutputFile::OutputFile(const OutputTarget& target, NumberFormat format)
    : name_(target.path.string()),
      temporaries_(target.temporaries),
      pending_(target.pending),
      text_(file_, format) {
  Placement placement = placementOf(target.path);
  std::error_code error;
  if (pending_ != nullptr && placement.temporary.empty() &&
      !std::filesystem::is_directory(placement.final, error)) {
    // Nothing may reach a device before its turn: written beside it, copied into it then.
    placement.temporary = temporaryPath(placement.final);
    copyInto_ = true;
  }
  final_ = placement.final;
  temporary_ = placement.temporary;
  file_ = openFile(placement, temporaries_);
  if (!file_) {
    removeTemporary(temporary_, temporaries_);
    throw Error(ErrorKind::Output, name_ + ": cannot create the output file");
  }
}

OutputFile::~OutputFile() {
  if (closed_) return;
  // Left open by an error on its way: the file may be unfinished, so it never takes its name
  // (a file written in place keeps what it got).
  text_.flush();
  file_.close();
  removeTemporary(temporary_, temporaries_);
}

void OutputFile::close() {
  if (closed_) return;
  closed_ = true;
  text_.flush();
  file_.flush();
  const bool written = static_cast<bool>(file_);
  file_.close();
  if (!written || !file_) {
    removeTemporary(temporary_, temporaries_);
    throw Error(ErrorKind::Output, name_ + ": cannot write the output file");
  }
  if (temporary_.empty()) return;
  if (pending_ != nullptr) {
    pending_->add(temporary_, final_, name_, copyInto_);
    return;
  }
  std::error_code error;
  if (temporaries_ != nullptr) {
    error = temporaries_->commit(temporary_, final_);
  } else {
    std::filesystem::rename(temporary_, final_, error);
  }
  if (error) {
    removeTemporary(temporary_, temporaries_);
    throw Error(ErrorKind::Output,
                name_ + ": cannot give the written file its name (" + error.message() + ")");
  }
}

}  // namespace fracflow::io
