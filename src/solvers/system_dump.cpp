// Dense text of a sparse matrix: the entries that are not stored are written as the zero they
// stand for, from one prepared text, so a large dump costs little more than its bytes.
#include "solvers/system_dump.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "io/error.hpp"
#include "io/number_format.hpp"
#include "io/output_file.hpp"

namespace fracflow::solvers {
namespace {

// The writers and the size functions share this format and separator, which is what makes
// matrixDumpBytes and vectorDumpBytes match the written files.
constexpr io::NumberFormat kDumpFormat = io::NumberFormat::scientific(6);
constexpr std::string_view kSeparator = ",  ";

// The length is taken by formatting the value with the writer's own call, so the count matches
// whatever the format produces for that value.
std::uint64_t textBytes(double value) {
  std::string text;
  io::appendNumber(text, value, kDumpFormat);
  return text.size();
}

// The size of an older regular file of that name, which writing the dump replaces.
std::uint64_t replacedBytes(const std::string& fileName) {
  std::error_code error;
  // A missing name, a name that is not a regular file, or an error from either query counts as 0
  // bytes, so no room is credited that cannot be freed.
  if (!std::filesystem::is_regular_file(fileName, error)) return 0;
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

void removeReplaced(const std::string& fileName) {
  std::error_code error;
  // symlink_status inspects the name itself, so a symbolic link is neither removed nor followed;
  // only a regular file is removed, and errors are ignored.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(fileName, error))) {
    std::filesystem::remove(fileName, error);
  }
}

std::string dumpSwitchHint(const DumpSpace& space) {
  return "set " + std::string(space.switchName) + " (line " + std::to_string(space.switchLine) +
         " of the parameter file) to 2 to leave the flow-system dumps out";
}

}  // namespace

void writeMatrixDump(const io::OutputTarget& target, const CsrMatrix& A) {
  io::OutputFile file(target, kDumpFormat);
  // The zero cell with its separator is formatted once here and appended for every unstored entry,
  // instead of being formatted per cell.
  std::string zero;
  io::appendNumber(zero, 0.0, kDumpFormat);
  zero.append(kSeparator);

  std::string line;
  for (int i = 0; i < A.n; ++i) {
    line.clear();
    // nextColumn is the first column not yet written; a row's stored columns must be ascending and
    // distinct for each value to land in its own column. Example: n = 4, stored columns 1 and 3
    // give zero, value, zero, value, and no trailing zeros.
    int nextColumn = 0;
    for (auto k = A.rowStart[static_cast<std::size_t>(i)];
         k < A.rowStart[static_cast<std::size_t>(i) + 1]; ++k) {
      for (; nextColumn < A.column[k]; ++nextColumn) line.append(zero);
      io::appendNumber(line, A.value[k], kDumpFormat);
      line.append(kSeparator);
      ++nextColumn;
    }
    for (; nextColumn < A.n; ++nextColumn) line.append(zero);
    line.push_back('\n');
    // A row is built whole in line and written with a single call, so memory grows with one row's
    // text, not with the dump.
    file.write(std::string_view(line));
  }
  file.close();
}

void writeVectorDump(const io::OutputTarget& target, std::span<const double> values) {
  io::OutputFile file(target, kDumpFormat);
  for (double value : values) file.line(value);
  file.close();
}

std::uint64_t matrixDumpBytes(const CsrMatrix& A) {
  const std::uint64_t zeroBytes = textBytes(0.0) + kSeparator.size();
  const auto n = static_cast<std::uint64_t>(A.n);
  std::uint64_t bytes = n;  // the line breaks
  std::uint64_t stored = 0;
  for (int i = 0; i < A.n; ++i) {
    for (auto k = A.rowStart[static_cast<std::size_t>(i)];
         k < A.rowStart[static_cast<std::size_t>(i) + 1]; ++k) {
      bytes += textBytes(A.value[k]) + kSeparator.size();
      ++stored;
    }
  }
  // Example: n = 3 with 4 stored entries gives 3 line-break bytes, the 4 values' texts each with a
  // separator, and 9 - 4 = 5 zero cells.
  return bytes + (n * n - stored) * zeroBytes;
}

std::uint64_t vectorDumpBytes(std::span<const double> values) {
  std::uint64_t bytes = 0;
  // Each value's text is counted plus one byte for its line break.
  for (const double value : values) bytes += textBytes(value) + 1;
  return bytes;
}

void writeSystemDumps(const io::OutputTarget& matrixTarget, const CsrMatrix& A,
                      const io::OutputTarget& rhsTarget, std::span<const double> b,
                      const DumpSpace& space) {
  const std::string matrixFile = matrixTarget.path.string();
  const std::string rhsFile = rhsTarget.path.string();
  const std::uint64_t matrixBytes = matrixDumpBytes(A);
  const std::uint64_t rhsBytes = vectorDumpBytes(b);
  // Free space is asked only for the matrix file's location, and both dumps are counted against
  // it; when the query gives nullopt, nothing is checked or removed.
  std::optional<std::uint64_t> free = space.freeSpace(matrixFile);
  if (free) {
    const std::uint64_t room = *free + replacedBytes(matrixFile) + replacedBytes(rhsFile);
    const bool matrixFits = matrixBytes <= room;
    // Example: room 10 GB, matrix 8 GB, right-hand side 3 GB: the matrix fits but 11 GB does not,
    // so the error names the right-hand-side file and 11 GB; a 12 GB matrix would be named alone
    // with 12 GB.
    if (!matrixFits || matrixBytes + rhsBytes > room) {
      const std::uint64_t needed = matrixFits ? matrixBytes + rhsBytes : matrixBytes;
      const std::string what = matrixFits ? rhsFile + ": the flow-system dumps " + matrixFile +
                                                " and " + rhsFile + " need "
                                          : matrixFile + ": the dense flow-system dump needs ";
      throw Error(ErrorKind::Output,
                  what + io::formatBytes(needed) + " (" + std::to_string(needed) +
                      " bytes) and the file system has " + io::formatBytes(room) +
                      " free: nothing written; " + dumpSwitchHint(space));
    }
    // The dumps are written under temporary names beside the older files they replace: when
    // they fit only in the room of those, the older files go first, as they always did when a
    // dump was opened for writing.
    if (matrixBytes + rhsBytes > *free) {
      // Example: free 5 GB, older files 4 GB, new dumps 7 GB: the 9 GB of room suffices, but the
      // free space alone does not, so both older files are removed before writing.
      removeReplaced(matrixFile);
      removeReplaced(rhsFile);
    }
  }
  // Each note is given only when a note function is set, just before its own dump is written; only
  // the matrix note carries the switch hint.
  if (matrixBytes > space.noteAbove && space.note) {
    space.note(matrixFile + ": writing a dense flow-system dump of " +
               io::formatBytes(matrixBytes) + "; " + dumpSwitchHint(space));
  }
  writeMatrixDump(matrixTarget, A);
  if (rhsBytes > space.noteAbove && space.note) {
    space.note(rhsFile + ": writing a flow-system dump of " + io::formatBytes(rhsBytes));
  }
  writeVectorDump(rhsTarget, b);
}

}  // namespace fracflow::solvers
