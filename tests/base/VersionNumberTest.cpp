/*
 * Holds CompareVersions to a table of pairs: a version is read as one decimal number, so 1.10
 * equals 1.1 and comes before 1.9, and text that does not start with a number has no order.
 */
#include <gtest/gtest.h>

#include "base/VersionNumber.h"

namespace ludo {
namespace {

TEST(VersionNumber, ComparesAsDecimalNumbers) {
  using std::strong_ordering;
  struct Case {
    const char* a;
    const char* b;
    // Empty when either side cannot be read. The 21-digit pair is too large for a 64-bit integer.
    std::optional<strong_ordering> order;
  } cases[] = {
      {"2.3", "2.2", strong_ordering::greater},  // a blocked version
      {"2.3", "2.3", strong_ordering::equal},
      {"2.3", "2.4", strong_ordering::less},
      {"2.5", "2.4", strong_ordering::greater},
      {"1.10", "1.1", strong_ordering::equal},  // a decimal number, not a list of parts
      {"1.10", "1.9", strong_ordering::less},
      {"1.09", "1.1", strong_ordering::less},
      {"10.0", "9.99", strong_ordering::greater},
      {"010", "10", strong_ordering::equal},
      {"2", "2.0", strong_ordering::equal},
      {"2.", "2", strong_ordering::equal},
      {" 2.3", "2.3", strong_ordering::equal},
      {"0.1.0", "0.1", strong_ordering::equal},  // the build's three-part version: its leading number
      {"123456789012345678901.5", "123456789012345678901.49", strong_ordering::greater},
      {"", "1.0", std::nullopt},
      {"1.0", "beta", std::nullopt},
      {".5", "0.5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    if (c.order) {
      // Swapping the sides must reverse the answer: 0 <=> less is greater, and equal stays equal.
      EXPECT_EQ(CompareVersions(c.b, c.a), 0 <=> *c.order) << c.b << " vs " << c.a;
    }
  }
}

}  // namespace
}  // namespace ludo
