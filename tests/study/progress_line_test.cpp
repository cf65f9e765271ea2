/*
 * Checks the text of the progress line: counts of done, total and running realizations, then the
 * elapsed time. An estimate of the time left is added only when at least one realization is done
 * and at least one remains.
 */
#include "study/progress_line.hpp"

#include <gtest/gtest.h>

namespace fracflow::study {
namespace {

TEST(ProgressLine, SaysWhereTheRunStandsAndEstimatesTheRest) {
  struct Case {
    Progress progress;
    const char* text;
  };
  const Case cases[] = {
      {{0, 8, 2, 3.4}, "fracflow: 0 of 8 realizations done, 2 running, 3s elapsed"},
      // 2 done in 65 s: 6 more take about 195 s.
      {{2, 8, 2, 65.0},
       "fracflow: 2 of 8 realizations done, 2 running, 1m05s elapsed, "
       "about 3m15s left"},
      {{8, 8, 0, 7322.0}, "fracflow: 8 of 8 realizations done, 0 running, 2h02m elapsed"},
  };
  for (const Case& c : cases) EXPECT_EQ(progressText(c.progress), c.text);
}

TEST(ProgressLine, Durations) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Durations round to the nearest second, and negative ones show as 0s. From an hour on, only
  // hours and minutes show, with no larger unit, so 7322 s (2h02m02s) reads 2h02m.
  const Case cases[] = {{-1.0, "0s"},      {0.4, "0s"},        {59.4, "59s"},
                        {59.6, "1m00s"},   {61.0, "1m01s"},    {3599.0, "59m59s"},
                        {3600.0, "1h00m"}, {90000.0, "25h00m"}};
  for (const Case& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace fracflow::study
