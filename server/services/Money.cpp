/*
 * Converts between rupee text and integer paise digit by digit, without floating point, so no
 * amount is rounded.
 */
#include "server/services/Money.h"

namespace ludo::server {

std::optional<std::int64_t> ParseRupees(std::string_view text, bool allow_negative) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    if (!allow_negative) return std::nullopt;
    negative = true;
    text.remove_prefix(1);
  }
  const auto dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view places = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // At most 12 whole digits keep the paise below 10^14, far from overflow. Both "12." and ".5" are
  // refused.
  if (whole.empty() || whole.size() > 12 || places.size() > 2 ||
      (dot != std::string_view::npos && places.empty()))
    return std::nullopt;
  std::int64_t paise = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    paise = paise * 10 + (c - '0');
  }
  paise *= 100;
  std::int64_t fraction = 0;
  for (char c : places) {
    if (c < '0' || c > '9') return std::nullopt;
    fraction = fraction * 10 + (c - '0');
  }
  // A single place means tens of paise: "12.5" gives 1200 + 50 = 1250.
  if (places.size() == 1) fraction *= 10;
  paise += fraction;
  return negative ? -paise : paise;
}

std::string FormatRupees(std::int64_t paise) {
  const bool negative = paise < 0;
  // Unsigned, so that the lowest int64 value can lose its sign without overflow.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
  // The added zero makes 305 "3.05" instead of "3.5".
  if (const auto rest = magnitude % 100; rest != 0) text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
  return text;
}

}  // namespace ludo::server
