#pragma once
// Dates from the server (always UTC) shown in the player's time zone, seconds until a date, and
// the two clocks that write a time into a text: counting down and counting up.
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "engine/Scheduler.h"
#include "engine/Text.h"

namespace ludo::shell {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Reads "2026-03-05T14:30:00", "2026-03-05 14:30:00.123", "2026-03-05T14:30:00Z", an offset such
// as "+05:30", a bare date "2026-03-05", and "03/05/2026 14:30:00" (month first). A time without a
// zone is UTC.
Result<std::chrono::system_clock::time_point> ParseUtcDateTime(std::string_view text);

// The date-time in the local time zone (the process's TZ).
Result<std::tm> UtcToLocalTimeZone(std::string_view text);
// Seconds from `now` until the date-time (negative once it is past).
Result<double> TotalSecondsFromParticularDate(std::string_view text,
                                              std::chrono::system_clock::time_point now);
Result<double> TotalSecondsFromParticularDate(std::string_view text);

// The format's {0} is the total hours (days x 24 + hours), {1} the minutes, {2} the seconds;
// "{1:00}" pads to two digits. Other braces stay as they are.
std::string FormatDuration(std::string_view format, long long seconds);

// Writes the time into `field` once (start false) or every real second (start true), counting
// down (StopWatch) or up (Watch); a countdown stops after writing 0, and both stop when the text
// goes away. Returns the routine, for stopping it early.
engine::RoutineId StopWatch(engine::Scheduler& scheduler, const void* owner, engine::Text* field,
                            long long seconds, bool start, std::string format);
engine::RoutineId Watch(engine::Scheduler& scheduler, const void* owner, engine::Text* field,
                        long long seconds, bool start, std::string format);

}  // namespace ludo::shell
