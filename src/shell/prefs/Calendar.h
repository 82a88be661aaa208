#pragma once
// The calendar day, for the rules that are about days (notice and leaderboard shown once a day).
// Everything else runs on the engine clock; tests substitute their own day source.
#include <functional>
#include <string>

namespace ludo::shell {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  bool operator==(const CalendarDate&) const = default;
};

using TodaySource = std::function<CalendarDate()>;

// Today in the user's local time zone.
CalendarDate LocalToday();

// "ddMMyyyy", the stored form of a day: 5 March 2026 is "05032026".
std::string FormatDdMmYyyy(const CalendarDate& date);

}  // namespace ludo::shell
