// One per-realization output file: written under a hidden temporary name in its folder through
// a TextStream in the file's number format, checked and renamed to its real name (replacing an
// old file) when closed. A file that cannot be created or written raises an Output error naming
// it, never a silent loss, and no unfinished file ever carries the real name.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "io/output_target.hpp"
#include "io/text_stream.hpp"

namespace fracflow::io {

class OutputFile {
 public:
  // Errors name the file by its path as given. A path that names a device or another file that
  // is not a regular one (/dev/null, a FIFO) is written in place; a symbolic link to a regular
  // file is kept, its target is replaced. With target.pending, the file takes its name (or is
  // written into the device) only when the pending renames are carried out.
  explicit OutputFile(const OutputTarget& target, NumberFormat format = {});
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A file its writer did not close (an error is on its way) is removed unfinished.
  ~OutputFile();

  TextStream& text() { return text_; }
  template <typename... Parts>
  void write(const Parts&... parts) {
    text_.write(parts...);
  }
  template <typename... Parts>
  void line(const Parts&... parts) {
    text_.line(parts...);
  }
  void setFormat(NumberFormat format) { text_.setFormat(format); }

  // Writes what is buffered, closes the file and gives it its name; raises an Output error
  // (and removes the temporary file) if anything failed.
  void close();
  const std::string& name() const { return name_; }

 private:
  std::string name_;                 // the path as given, for messages
  std::filesystem::path final_;      // where the finished file goes
  std::filesystem::path temporary_;  // where it is written; empty when written in place
  TemporaryFiles* temporaries_;
  PendingRenames* pending_;
  bool copyInto_ = false;  // pending, for a device or FIFO: its bytes go into final_ in turn
  std::ofstream file_;
  TextStream text_;
  bool closed_ = false;
};

}  // namespace fracflow::io
