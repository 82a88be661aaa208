#include "base/VersionNumber.h"

#include <string>

namespace ludo {
namespace {

// A decimal number as digits: the whole part without leading zeros, the fraction without
// trailing ones, so that equal numbers have equal digits and compare exactly at any length.
struct Decimal {
  std::string_view whole;
  std::string_view fraction;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<Decimal> ParseDecimal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == 0) return std::nullopt;
  Decimal d{text.substr(0, end), {}};
  if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
    size_t fraction_end = end + 1;
    while (fraction_end < text.size() && IsDigit(text[fraction_end])) ++fraction_end;
    d.fraction = text.substr(end + 1, fraction_end - end - 1);
  }
  while (d.whole.size() > 1 && d.whole.front() == '0') d.whole.remove_prefix(1);
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.remove_suffix(1);
  return d;
}

}  // namespace

std::optional<std::strong_ordering> CompareVersions(std::string_view a, std::string_view b) {
  const auto x = ParseDecimal(a);
  const auto y = ParseDecimal(b);
  if (!x || !y) return std::nullopt;
  if (x->whole.size() != y->whole.size()) return x->whole.size() <=> y->whole.size();
  if (auto order = x->whole.compare(y->whole); order != 0) return order <=> 0;
  // Fractions without trailing zeros compare digit by digit: a prefix is the smaller number.
  return x->fraction.compare(y->fraction) <=> 0;
}

}  // namespace ludo
