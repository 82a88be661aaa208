#include "shell/app/Extensions.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/InputField.h"

namespace ludo::shell {
namespace {

// "{0:0.##}": at most two decimals, no trailing zeros, no decimal point for whole values. Ties
// round away from zero, as decimal rounding does (2.345 -> 2.35); the amounts come as decimal
// text, whose halves binary fractions miss by a hair, so a nudge of a few units in the last place
// carries them over.
std::string TwoDecimals(double value) {
  const double hundredths = value * 100;
  const double nudge = std::copysign(std::fabs(hundredths) * 8 * DBL_EPSILON + 1e-9, hundredths);
  const double rounded = std::round(hundredths + nudge);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", rounded / 100);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string trimmed = strings::Trim(text);
  if (trimmed.empty()) return std::nullopt;
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  if (*begin == '+') ++begin;
  double value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

bool Extensions::IsNullOrEmpty(const std::optional<std::string>& text) {
  return !text || IsNullOrEmpty(std::string_view(*text));
}

bool Extensions::IsNullOrEmpty(std::string_view text) { return strings::Trim(text).empty(); }

bool Extensions::IsNullOrEmpty(const engine::InputField* field) {
  return field == nullptr || IsNullOrEmpty(field->Value());
}

std::optional<std::string> Extensions::ToShortner(const std::optional<std::string>& text, size_t length) {
  if (!text) return std::nullopt;
  return strings::ToShortner(*text, length);
}

std::string Extensions::ToShortner(std::string_view text, size_t length) {
  return strings::ToShortner(text, length);
}

std::string Extensions::ToNumberFormat(double value, bool IsConvertToChar, bool IsCharEnableOnThousand) {
  if (!std::isfinite(value)) return "0";
  if (IsConvertToChar) {
    // Billions from a billion on: ten million is 10M, not 0.01B.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e9) return TwoDecimals(value / 1e9) + "B";
    if (magnitude >= 1e6) return TwoDecimals(value / 1e6) + "M";
    if (magnitude >= 1e4) return TwoDecimals(value / 1e3) + "K";
    if (magnitude >= 1e3 && IsCharEnableOnThousand) return TwoDecimals(value / 1e3) + "K";
  }
  return TwoDecimals(value);
}

std::string Extensions::ToNumberFormat(float value, bool IsConvertToChar, bool IsCharEnableOnThousand) {
  if (!std::isfinite(value)) return "0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return ToNumberFormat(std::strtod(buffer, nullptr), IsConvertToChar, IsCharEnableOnThousand);
}

std::string Extensions::ToNumberFormat(std::string_view text, bool IsConvertToChar,
                                       bool IsCharEnableOnThousand) {
  auto value = ParseNumber(text);
  if (!value) return std::string(text);
  return ToNumberFormat(*value, IsConvertToChar, IsCharEnableOnThousand);
}

std::string Extensions::Colored(std::string_view message, std::string_view color) {
  return log::Colored(message, color);
}

}  // namespace ludo::shell
