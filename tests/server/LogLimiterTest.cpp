#include <gtest/gtest.h>

#include "server/util/LogLimiter.h"

namespace ludo::server {
namespace {

using namespace std::chrono_literals;

TEST(LogLimiterTest, LetsABurstThroughPerWindowAndCountsWhatItHeldBack) {
  LogLimiter limiter(1min, 3);
  LogLimiter::Clock::time_point now{};
  std::size_t held_back = 99;
  int written = 0;
  for (int line = 0; line < 1000; ++line) written += limiter.Allow(held_back, now);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(held_back, 0u);
  now += 59s;
  EXPECT_FALSE(limiter.Allow(held_back, now));
  now += 1s;
  ASSERT_TRUE(limiter.Allow(held_back, now));
  EXPECT_EQ(held_back, 998u);  // the first line of the new window says how many went unwritten
  ASSERT_TRUE(limiter.Allow(held_back, now));
  EXPECT_EQ(held_back, 0u);
}

}  // namespace
}  // namespace ludo::server
