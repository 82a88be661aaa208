// Dates from the server shown in the player's zone, seconds until a date, and the two clocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "engine/Text.h"
#include "shell/app/TimeHelpers.h"

namespace ludo::shell {
namespace {

using namespace std::chrono;

sys_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days(year_month_day{year(y), month(m), day(d)}) + hours(hh) + minutes(mm) + seconds(ss);
}

TEST(TimeHelpersTest, ServerDateTimesAreUtc) {
  struct Case {
    const char* text;
    sys_seconds utc;
  };
  // Offsets are brought back to UTC: 20:00 at +05:30 and 09:30 at -0500 are both 14:30. Dates with
  // slashes read month first, and 12:10 AM is ten past midnight, not past noon.
  const Case cases[] = {
      {"2026-03-05T14:30:00", At(2026, 3, 5, 14, 30, 0)},
      {"2026-03-05 14:30:00", At(2026, 3, 5, 14, 30, 0)},
      {"2026-03-05T14:30:00Z", At(2026, 3, 5, 14, 30, 0)},
      {"2026-03-05T14:30", At(2026, 3, 5, 14, 30, 0)},
      {"2026-03-05T20:00:00+05:30", At(2026, 3, 5, 14, 30, 0)},
      {"2026-03-05T09:30:00-0500", At(2026, 3, 5, 14, 30, 0)},
      {"2026-03-05", At(2026, 3, 5, 0, 0, 0)},
      {"03/05/2026 14:30:00", At(2026, 3, 5, 14, 30, 0)},
      {"3/5/2026 2:30:00 PM", At(2026, 3, 5, 14, 30, 0)},
      {"3/5/2026 12:10:00 AM", At(2026, 3, 5, 0, 10, 0)},
      {" 2024-02-29T23:59:59 ", At(2024, 2, 29, 23, 59, 59)},
  };
  for (const auto& c : cases) {
    auto parsed = ParseUtcDateTime(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message;
    // The parsed time is finer than a second, so it is floored before the comparison; the fraction
    // gets its own check below.
    EXPECT_EQ(floor<seconds>(*parsed), c.utc) << c.text;
  }
  EXPECT_EQ(*ParseUtcDateTime("2026-03-05T14:30:00.250") - At(2026, 3, 5, 14, 30, 0), milliseconds(250));
}

TEST(TimeHelpersTest, TextsThatAreNoDateTimeAreErrors) {
  // Some of these have the right shape but name no real moment, such as 30 February or hour 25, so
  // matching the pattern is not enough.
  for (const char* text :
       {"", "soon", "2026-13-01", "2026-02-30", "2026-03-05T25:00:00", "2026-03-05T14:30:00 junk",
        "2026-03-05T14:30:00+99:00", "13/45/2026", "2026/03/05"}) {
    EXPECT_FALSE(ParseUtcDateTime(text).ok()) << text;
    EXPECT_FALSE(UtcToLocalTimeZone(text).ok()) << text;
    EXPECT_FALSE(TotalSecondsFromParticularDate(text).ok()) << text;
  }
}

TEST(TimeHelpersTest, UtcShownInTheLocalZone) {
  const char* kept = std::getenv("TZ");
  // A copy, because the setenv below may invalidate the pointer that getenv returned.
  const std::string before = kept != nullptr ? kept : "";
  // POSIX gives the offset as what is added to local time to reach UTC, so -5:30 means a zone
  // ahead of UTC.
  setenv("TZ", "IST-5:30", 1);  // India, without needing the zone database
  tzset();
  auto local = UtcToLocalTimeZone("2026-03-05T20:45:10Z");
  // The zone belongs to the whole process, so it is put back before the first ASSERT, which leaves
  // the test when it fails.
  if (kept != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  ASSERT_TRUE(local.ok());
  // 20:45:10 plus 5:30 is 02:15:10 on 6 March. tm_year counts from 1900 and tm_mon from 0, so
  // March is 2.
  EXPECT_EQ(local->tm_year, 2026 - 1900);
  EXPECT_EQ(local->tm_mon, 2);
  EXPECT_EQ(local->tm_mday, 6);  // past midnight there
  EXPECT_EQ(local->tm_hour, 2);
  EXPECT_EQ(local->tm_min, 15);
  EXPECT_EQ(local->tm_sec, 10);
}

TEST(TimeHelpersTest, SecondsUntilADate) {
  const auto now = At(2026, 3, 5, 12, 0, 0);
  EXPECT_DOUBLE_EQ(*TotalSecondsFromParticularDate("2026-03-05T12:01:30", now), 90);
  EXPECT_DOUBLE_EQ(*TotalSecondsFromParticularDate("2026-03-04T12:00:00", now), -86400);
  EXPECT_DOUBLE_EQ(*TotalSecondsFromParticularDate("2026-03-05T12:00:00", now), 0);
}

TEST(TimeHelpersTest, DurationFormats) {
  struct Case {
    const char* format;
    long long seconds;
    const char* shown;
  };
  // 3725 is 3600 + 120 + 5, and `:00` pads a number to two digits. Two days and three hours make
  // 48 + 3 = 51 hours.
  const Case cases[] = {
      {"{0:00}:{1:00}:{2:00}", 3725, "01:02:05"},
      {"{0}h {1}m {2}s", 3725, "1h 2m 5s"},
      {"{0:00}:{1:00}:{2:00}", 2 * 86400 + 3 * 3600, "51:00:00"},  // days count as hours
      {"{1:00}:{2:00}", 59, "00:59"},
      {"Ends in {0}:{1:00}", 0, "Ends in 0:00"},
      {"{3} {x} {", 5, "{3} {x} {"},  // anything else stays as written
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.format, c.seconds), c.shown) << c.format;
}

class ClockTest : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::MainLoop loop{clock};
  engine::FrameStepper run{loop, clock};
  std::shared_ptr<engine::Text> text = std::make_shared<engine::Text>("TxtTime");
  int owner = 0;
};

TEST_F(ClockTest, StopWatchCountsDownEverySecondAndStopsAtZero) {
  auto id = StopWatch(loop.scheduler(), &owner, text.get(), 3, true, "{1:00}:{2:00}");
  EXPECT_EQ(text->Value(), "00:03");
  // The extra 0.01 s carries the run just past the tick at one second, and past the third tick
  // after the next run.
  run.RunFor(1.01, false);
  EXPECT_EQ(text->Value(), "00:02");
  run.RunFor(2, false);
  EXPECT_EQ(text->Value(), "00:00");
  EXPECT_FALSE(loop.scheduler().IsRunning(id));
}

TEST_F(ClockTest, WatchCountsUpAndAStillClockWritesOnce) {
  Watch(loop.scheduler(), &owner, text.get(), 58, true, "{1:00}:{2:00}");
  run.RunFor(2.01, false);
  EXPECT_EQ(text->Value(), "01:00");

  auto still = std::make_shared<engine::Text>("TxtStill");
  // A clock that does not run gets the id 0, yet its text is still filled in once.
  EXPECT_EQ(StopWatch(loop.scheduler(), &owner, still.get(), 10, false, "{2}"), 0u);
  run.RunFor(3, false);
  EXPECT_EQ(still->Value(), "10");
}

TEST_F(ClockTest, AClockStopsWhenItsTextGoes) {
  auto id = StopWatch(loop.scheduler(), &owner, text.get(), 100, true, "{2}");
  // The clock was given a plain pointer that does not keep the text alive. With about 99 seconds
  // left at the first tick, the countdown itself cannot be what ends it.
  text.reset();
  run.RunFor(1.5, false);
  EXPECT_FALSE(loop.scheduler().IsRunning(id));
}

}  // namespace
}  // namespace ludo::shell
