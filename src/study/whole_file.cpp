// Whole-file writes through the checked output file.
#include "study/whole_file.hpp"

#include <string>
#include <system_error>

#include "io/error.hpp"
#include "io/output_file.hpp"

namespace fracflow::study {

// The steps run in order: open, write, then close. The close is reached only after the whole text
// was written.
void writeWholeFile(const io::OutputTarget& target, std::string_view text) {
  io::OutputFile file(target);
  file.write(text);
  file.close();
}

void makeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload reports failure without throwing, so it can become an Output error
  // naming the folder. A folder that already exists is not an error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw Error(ErrorKind::Output,
                folder.string() + ": cannot make the folder (" + error.message() + ")");
  }
}

}  // namespace fracflow::study
