/*
 * Checks that makeNetworkLaw turns run options into a NetworkLaw with derived values (domain
 * diagonal, merge distance, cumulative set probabilities, per-set direction and length-tail
 * terms), and that it refuses values that cannot be drawn. Each test starts from validOptions,
 * changes one field and expects either the derived numbers or an Input error whose text begins
 * with the options file and the line of the offending value.
 */
#include "generator/network_law.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "generator/generator_fixtures.hpp"
#include "io/error.hpp"
#include "support/expect_error.hpp"

namespace fracflow::generator {
namespace {

// A 100 x 100 domain with three sets whose probabilities 0.6 + 0.4 + 0.0 sum to exactly 1, so
// every rejection below comes from the single changed field.
RunOptions validOptions() {
  return populationOptions(100, 100, 0.3,
                           {fractureSet(0.6, 8, 1.6, 5, 30), fractureSet(0.4, 8, 1.6, 5, 120),
                            fractureSet(0.0, 0, 0, -1, 0, 0, -1)});  // set 3 is never drawn
}

TEST(NetworkLaw, AcceptsAValidPopulationAndPreparesIt) {
  const NetworkLaw law = makeNetworkLaw(validOptions(), "p.txt");
  // The diagonal of 100 x 100 is sqrt(100² + 100²) = sqrt(20000) ≈ 141.421, the same value the
  // length errors quote.
  EXPECT_DOUBLE_EQ(law.maxLength, std::sqrt(20000.0));
  EXPECT_DOUBLE_EQ(law.centreMargin, std::sqrt(20000.0) / 2);
  // 1e-7 x domainL = 1e-7 x 100 = 1e-5, as the error for a too-short minimum length spells out.
  EXPECT_DOUBLE_EQ(law.mergeDistance, 1e-5);
  EXPECT_DOUBLE_EQ(law.cumulativeProb[0], 0.6);
  EXPECT_DOUBLE_EQ(law.cumulativeProb[1], 1.0);
  // The third set has probability 0, so its running sum stays at 1.0 and a uniform draw never
  // picks it.
  EXPECT_DOUBLE_EQ(law.cumulativeProb[2], 1.0);
  // The tolerances allow a rounding error of about one unit in the last place of the sine and
  // cosine.
  EXPECT_NEAR(law.sets[0].cosMean, std::sqrt(3.0) / 2, 2e-16);
  EXPECT_NEAR(law.sets[0].sinMean, 0.5, 1e-16);
  // The tail of the second set's power law beyond the diagonal: (141.421 / 8)^-1.6, with 8 and 1.6
  // taken from that set.
  EXPECT_NEAR(law.sets[1].tailBeyondMax, std::pow(std::sqrt(20000.0) / 8, -1.6), 1e-16);
}

TEST(NetworkLaw, RejectsValuesThatCannotBeDrawnNamingTheLine) {
  struct Case {
    const char* name;
    std::function<void(RunOptions&)> change;
    const char* message;
  };
  // The text after "p.txt:" is the line of the parameter in the options file, so each case also
  // pins which line a field maps to.
  const Case cases[] = {
      {"probabilities sum below 1", [](RunOptions& o) { o.sets[1].prob = 0.3; },
       "p.txt:16: prob1 + prob2 + prob3: the set probabilities must sum to 1 (within 1e-6), found "
       "0.9"},
      {"probabilities sum above 1", [](RunOptions& o) { o.sets[1].prob = 0.4 + 2e-6; },
       "p.txt:16: prob1 + prob2 + prob3: the set probabilities must sum to 1 (within 1e-6), found "
       "1.000002"},
      {"negative probability", [](RunOptions& o) { o.sets[2].prob = -0.1; },
       "p.txt:32: prob3: expected a probability of 0 or more, found -0.1"},
      {"zero minimum length", [](RunOptions& o) { o.sets[0].minFracL = 0; },
       "p.txt:17: minFracL1: expected a length above 0 and at most the domain diagonal 141.421, "
       "found 0"},
      {"minimum beyond the diagonal", [](RunOptions& o) { o.sets[1].minFracL = 150; },
       "p.txt:25: minFracL2: expected a length above 0 and at most the domain diagonal 141.421, "
       "found 150"},
      {"minimum below the shortest piece", [](RunOptions& o) { o.sets[1].minFracL = 1e-14; },
       "p.txt:25: minFracL2: expected a length of at least 1e-007 x domainL = 1e-005 (no piece is "
       "shorter), found 1e-014"},
      {"zero exponent", [](RunOptions& o) { o.sets[1].alpha = 0; },
       "p.txt:26: alpha2: expected a power-law exponent above 0, found 0"},
      {"negative concentration", [](RunOptions& o) { o.sets[0].kappa = -1; },
       "p.txt:19: kappa1: expected a concentration of 0 (uniform) or more, found -1"},
      {"negative spread", [](RunOptions& o) { o.sets[0].perDev = -0.3; },
       "p.txt:22: perDev1: expected a standard deviation of 0 or more with |perMean| + 10 perDev "
       "<= 300, found -0.3"},
      {"overflowing permeability", [](RunOptions& o) { o.sets[1].perMean = 400; },
       "p.txt:29: perMean2: expected a mean of log10(permeability) between -290 and 290, found "
       "400"},
      {"zero domain length", [](RunOptions& o) { o.domainL = 0; },
       "p.txt:1: domainL: expected a positive length, found 0"},
      {"negative domain width", [](RunOptions& o) { o.domainW = -5; },
       "p.txt:2: domainW: expected a positive length, found -5"},
      {"negative density", [](RunOptions& o) { o.fracDen = -1; },
       "p.txt:14: fracDen: expected a fracture length per unit area of 0 or more, found -1"},
      {"a domain whose area is not a number",
       [](RunOptions& o) {
         // 1e300 x 1e300 = 1e600 overflows a double, so the area is not a finite number.
         o.domainL = 1e300;
         o.domainW = 1e300;
       },
       "p.txt:1: domainL: a domain of 1e+300 x 1e+300 (domainL x domainW, lines 1 and 2) is too "
       "large for its area and diagonal to be numbers; express the lengths in a larger unit"},
      {"a domain whose diagonal is not a number",
       [](RunOptions& o) {
         // Here the area is 1e200 x 1e-200 = 1, yet the error is still expected, so the check
         // covers the diagonal and not only the area.
         o.domainL = 1e200;
         o.domainW = 1e-200;
       },
       "p.txt:1: domainL: a domain of 1e+200 x 1e-200 (domainL x domainW, lines 1 and 2) is too "
       "large for its area and diagonal to be numbers; express the lengths in a larger unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so one case's change never carries into the next.
    RunOptions options = validOptions();
    c.change(options);
    // EXPECT_ERROR checks both the kind and the exact message text.
    EXPECT_ERROR(makeNetworkLaw(options, "p.txt"), ErrorKind::Input, c.message);
  }
}

TEST(NetworkLaw, ProbabilitySumWithinTheToleranceIsAccepted) {
  // Both sums, 1 - 9e-7 and 1 + 9e-7, lie inside the 1e-6 tolerance that the rejection cases
  // exceed with 0.9 and 1.000002.
  for (const double p2 : {0.4 - 9e-7, 0.4 + 9e-7}) {
    RunOptions options = validOptions();
    options.sets[1].prob = p2;
    const NetworkLaw law = makeNetworkLaw(options, "p.txt");
    // Exact equality: the running sum is rescaled so that its last value is exactly 1 even when
    // the raw sum is off by up to 1e-6.
    EXPECT_EQ(law.cumulativeProb[1], 1.0);  // normalised
  }
  RunOptions options = validOptions();
  options.fracDen = 0.0;  // no fracture at all is a valid study
  EXPECT_NO_THROW(makeNetworkLaw(options, "p.txt"));
}

}  // namespace
}  // namespace fracflow::generator
