/*
 * Reads date-time text into a UTC time point, turns that into local calendar time or a count of
 * seconds, and writes second counts into text fields. A small cursor walks the text once from left
 * to right, and the conversions pass the parser's error on unchanged. Both clocks go through one
 * start function, which writes the first value at once and, when asked to run, starts a coroutine
 * that rewrites the text after each real second.
 */
#include "shell/app/TimeHelpers.h"

#include <cctype>
#include <charconv>
#include <memory>

#include "base/Strings.h"

namespace ludo::shell {
namespace {

using namespace std::chrono;

// A forward-only cursor over text it does not own, so the text must outlive it. A failed Number
// may already have moved past some digits, so callers give up on failure instead of trying another
// reading.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool Done() const { return at_ == text_.size(); }
  // The '\0' at the end lets Take and the callers compare characters without a bounds check of
  // their own.
  char Peek() const { return Done() ? '\0' : text_[at_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  // Exactly `min`..`max` digits.
  bool Number(int min, int max, int& out) {
    size_t start = at_;
    while (!Done() && std::isdigit(static_cast<unsigned char>(text_[at_])) &&
           at_ - start < static_cast<size_t>(max))
      ++at_;
    if (at_ - start < static_cast<size_t>(min)) return false;
    // The result needs no check: the range holds digits alone, and callers ask for four at most,
    // which fits an int.
    std::from_chars(text_.data() + start, text_.data() + at_, out);
    return true;
  }
  // A fraction of a second: any number of digits, kept to microseconds.
  long long Fraction() {
    long long micros = 0;
    int digits = 0;
    while (!Done() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      // Digits after the sixth are stepped over but not counted, so "1234567" gives 123456.
      // Shorter fractions are filled up below: "123" becomes 123000.
      if (digits < 6) {
        micros = micros * 10 + (text_[at_] - '0');
        ++digits;
      }
      ++at_;
    }
    while (digits++ < 6) micros *= 10;
    return micros;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

Error BadDate(std::string_view text) { return Fail("not a date and time: \"" + std::string(text) + "\""); }

}  // namespace

Result<system_clock::time_point> ParseUtcDateTime(std::string_view raw) {
  // The trimmed copy stays in a local because the reader only views it. Errors quote the untrimmed
  // input.
  const std::string text = strings::Trim(raw);
  Reader r(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  long long micros = 0;
  int a = 0;
  // The first number is read before its meaning is known; the separator after it decides between
  // year ("2026-03-05") and month ("03/05/2026").
  if (!r.Number(1, 4, a)) return BadDate(raw);
  if (r.Take('-')) {
    year = a;
    if (!r.Number(1, 2, month) || !r.Take('-') || !r.Number(1, 2, day)) return BadDate(raw);
  } else if (r.Take('/')) {
    month = a;  // month first, as the server's culture writes it
    if (!r.Number(1, 2, day) || !r.Take('/') || !r.Number(4, 4, year)) return BadDate(raw);
  } else {
    return BadDate(raw);
  }
  int offset_minutes = 0;
  // A bare date skips this block and means midnight UTC.
  if (!r.Done()) {
    if (!r.Take('T') && !r.Take(' ')) return BadDate(raw);
    if (!r.Number(1, 2, hour) || !r.Take(':') || !r.Number(2, 2, minute)) return BadDate(raw);
    if (r.Take(':')) {
      if (!r.Number(2, 2, second)) return BadDate(raw);
      if (r.Take('.')) micros = r.Fraction();
    }
    if (r.Take(' ')) {  // "PM"/"AM" of the month-first form
      const bool pm = r.Take('P') || r.Take('p');
      const bool am = !pm && (r.Take('A') || r.Take('a'));
      if ((!pm && !am) || !(r.Take('M') || r.Take('m')) || hour < 1 || hour > 12) return BadDate(raw);
      // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 2
      // PM is 14.
      hour = hour % 12 + (pm ? 12 : 0);
    }
    if (r.Take('Z') || r.Take('z')) {
      // UTC said outright
    } else if (r.Peek() == '+' || r.Peek() == '-') {
      int sign = 1;
      if (r.Take('-')) {
        sign = -1;
      } else {
        r.Take('+');
      }
      // The colon and the minutes are optional, so "+05", "+0530" and "+05:30" are all read.
      int oh = 0, om = 0;
      if (!r.Number(2, 2, oh)) return BadDate(raw);
      r.Take(':');
      if (!r.Done() && !r.Number(2, 2, om)) return BadDate(raw);
      if (oh > 14 || om > 59) return BadDate(raw);
      // "+05:30" gives 330. The offset is subtracted at the end, since local time runs ahead of
      // UTC by that much: 14:30+05:30 is 09:00 UTC.
      offset_minutes = sign * (oh * 60 + om);
    }
    // Text left over after a complete date-time rejects the whole input.
    if (!r.Done()) return BadDate(raw);
  }
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // Number limits only the digit count, so ranges are checked here: month 13, 30 February and a
  // leap second written as 60 are refused.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return BadDate(raw);
  return time_point_cast<system_clock::duration>(sys_days(date) + hours(hour) + minutes(minute) +
                                                 seconds(second) + microseconds(micros) -
                                                 minutes(offset_minutes));
}

Result<std::tm> UtcToLocalTimeZone(std::string_view text) {
  auto utc = ParseUtcDateTime(text);
  if (!utc) return utc.error();
  // Rounds down, not towards zero, so half a second before 1970 becomes -1 and not 0.
  const std::time_t t =
      system_clock::to_time_t(time_point_cast<system_clock::duration>(floor<seconds>(*utc)));
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr)
    return Fail("the date is outside the calendar: \"" + std::string(text) + "\"");
  return local;
}

Result<double> TotalSecondsFromParticularDate(std::string_view text, system_clock::time_point now) {
  auto when = ParseUtcDateTime(text);
  if (!when) return when.error();
  return duration<double>(*when - now).count();
}

Result<double> TotalSecondsFromParticularDate(std::string_view text) {
  return TotalSecondsFromParticularDate(text, system_clock::now());
}

std::string FormatDuration(std::string_view format, long long total) {
  const bool negative = total < 0;
  const long long magnitude = negative ? -total : total;
  // Hours do not wrap at a day: 3725 splits into 1, 2 and 5, and 90000 has 25 hours.
  const long long parts[3] = {magnitude / 3600, (magnitude / 60) % 60, magnitude % 60};
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] == '{') {
      const size_t close = format.find('}', i);
      if (close != std::string_view::npos) {
        std::string_view inside = format.substr(i + 1, close - i - 1);
        // The zeros after the colon set the minimum width: "1:00" leaves "00", so at least two
        // digits.
        std::string_view pad = inside.size() > 2 ? inside.substr(2) : std::string_view{};
        const bool index_ok = !inside.empty() && inside[0] >= '0' && inside[0] <= '2' &&
                              (inside.size() == 1 || (inside[1] == ':' && !pad.empty() &&
                                                      pad.find_first_not_of('0') == std::string_view::npos));
        if (index_ok) {
          std::string number = std::to_string(parts[inside[0] - '0']);
          if (number.size() < pad.size()) number.insert(0, pad.size() - number.size(), '0');
          // The sign goes on after the padding and on the hours alone: -3725 in "{0:00}:{1:00}"
          // gives "-01:02". A format without {0} shows no sign.
          if (negative && inside[0] == '0') number.insert(0, "-");
          out += number;
          i = close + 1;
          continue;
        }
      }
    }
    // Whatever is not a valid placeholder, such as "{3}" or an unclosed brace, is copied one
    // character at a time.
    out += format[i++];
  }
  return out;
}

namespace {

// The parameters are taken by value because the coroutine outlives the call that started it. The
// weak pointer keeps the clock from holding the text alive. It waits before its first write, as
// StartClock has already shown the starting value.
engine::Routine Count(std::weak_ptr<engine::Node> node, long long seconds, int step, std::string format) {
  for (;;) {
    co_await engine::WaitRealSeconds(1);
    auto locked = node.lock();
    if (!locked || locked->IsDestroyed()) co_return;
    seconds += step;
    // The cast holds because StartClock, which passes in an engine::Text, is the one place that
    // starts this routine.
    static_cast<engine::Text*>(locked.get())->SetText(FormatDuration(format, std::max(0LL, seconds)));
    // Tested after the write, so a countdown from 2 shows 1, then 0, and ends.
    if (step < 0 && seconds <= 0) co_return;
  }
}

// Returns 0 when no routine was started: no field, a single write, or a countdown with nothing
// left. Counting up from a negative value shows 0 until the count passes it.
engine::RoutineId StartClock(engine::Scheduler& scheduler, const void* owner, engine::Text* field,
                             long long seconds, bool start, std::string format, int step) {
  if (field == nullptr) return 0;
  field->SetText(FormatDuration(format, std::max(0LL, seconds)));
  if (!start || (step < 0 && seconds <= 0)) return 0;
  return scheduler.Start(owner, Count(field->weak_from_this(), seconds, step, std::move(format)));
}

}  // namespace

engine::RoutineId StopWatch(engine::Scheduler& scheduler, const void* owner, engine::Text* field,
                            long long seconds, bool start, std::string format) {
  return StartClock(scheduler, owner, field, seconds, start, std::move(format), -1);
}

engine::RoutineId Watch(engine::Scheduler& scheduler, const void* owner, engine::Text* field,
                        long long seconds, bool start, std::string format) {
  return StartClock(scheduler, owner, field, seconds, start, std::move(format), +1);
}

}  // namespace ludo::shell
