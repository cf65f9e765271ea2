// Layout of the last-location file.
#include "transport/last_location_file.hpp"

namespace fracflow::transport {
namespace {

// Eight spaces that follow each of the first four numbers of a particle's line, so a line reads x,
// gap, y, gap, x, gap, y, gap, t.
constexpr const char* kGap = "        ";

}  // namespace

// Every number in the file goes through this one fixed format, so the columns line up.
LastLocationFile::LastLocationFile(const io::OutputTarget& target)
    : file_(target, io::NumberFormat::fixed(5, 14)) {}

// write leaves the line open and only writeStop ends it, so each particle needs the two calls in
// this order.
void LastLocationFile::writeStart(double x, double y) { file_.write(x, kGap, y, kGap); }

void LastLocationFile::writeStop(double x, double y, double t) { file_.line(x, kGap, y, kGap, t); }

}  // namespace fracflow::transport
