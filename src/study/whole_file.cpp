// Whole-file writes through the checked output file.
#include "study/whole_file.hpp"

#include "io/output_file.hpp"

namespace fracflow::study {

void writeWholeFile(const io::OutputTarget& target, std::string_view text) {
  io::OutputFile file(target);
  file.write(text);
  file.close();
}

}  // namespace fracflow::study
