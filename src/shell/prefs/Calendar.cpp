/*
 * Turns the system clock into a local calendar day and writes days as eight-digit text.
 */
#include "shell/prefs/Calendar.h"

#include <ctime>

#include <fmt/format.h>

namespace ludo::shell {

CalendarDate LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // `tm_year` counts from 1900 and `tm_mon` from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string FormatDdMmYyyy(const CalendarDate& date) {
  return fmt::format("{:02}{:02}{:04}", date.day, date.month, date.year);
}

}  // namespace ludo::shell
