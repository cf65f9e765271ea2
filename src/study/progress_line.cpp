// The progress line's words and durations.
#include "study/progress_line.hpp"

#include <cmath>

namespace fracflow::study {
namespace {

// A value below 10 gets one leading zero: 5 gives "05".
std::string twoDigits(long long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::string durationText(double seconds) {
  // Negative times read as zero, and the rest is rounded to the nearest second: 59.6 gives 60 and
  // so "1m00s".
  const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
  if (whole < 60) return std::to_string(whole) + "s";
  if (whole < 3600) return std::to_string(whole / 60) + "m" + twoDigits(whole % 60) + "s";
  // Hours drop the seconds: 7380 gives 2 hours and 123 % 60 = 3 minutes, "2h03m".
  return std::to_string(whole / 3600) + "h" + twoDigits(whole / 60 % 60) + "m";
}

std::string progressText(const Progress& progress) {
  std::string text = "fracflow: " + std::to_string(progress.done) + " of " +
                     std::to_string(progress.total) + " realizations done, " +
                     std::to_string(progress.running) + " running, " +
                     durationText(progress.elapsedSeconds) + " elapsed";
  // Requiring done > 0 avoids dividing by zero. With 3 of 8 done in 65 s, 65 / 3 × 5 ≈ 108 s gives
  // "about 1m48s left".
  if (progress.done > 0 && progress.done < progress.total) {
    const double perRealization = progress.elapsedSeconds / progress.done;
    text += ", about " + durationText(perRealization * (progress.total - progress.done)) + " left";
  }
  return text;
}

}  // namespace fracflow::study
