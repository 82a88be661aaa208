/*
 * Holds the paging test and the text formatting of the history rows as plain functions without
 * state.
 */
#include "wallet/history/TransactionPaging.h"

#include <cmath>

#include <fmt/format.h>

namespace ludo::wallet::history {

bool NeedsNextPage(int last_visible, int page_size, int current_page, int max_pages) {
  if (last_visible < 0 || page_size <= 0) return false;
  // With pages of 10, page 2 of 3 loaded and row 19 visible, 19 + 1 == 10 * 2 and 3 <= 3, so page
  // 3 is due. The wide type keeps the product from overflowing.
  return static_cast<long long>(last_visible) + 1 == static_cast<long long>(page_size) * current_page &&
         current_page + 1 <= max_pages;
}

DateParts SplitDate(const std::string& date) {
  auto part = [&date](std::size_t from, std::size_t count) {
    // substr throws when the start lies beyond the end, hence the check for short text.
    return from < date.size() ? date.substr(from, count) : std::string();
  };
  return {part(0, 2), part(3, 3), part(12, 8)};
}

std::string PlainAmount(double amount) {
  if (!std::isfinite(amount)) return "0";
  const double cents = std::round(amount * 100);
  std::string text = fmt::format("{:.2f}", cents / 100);
  // Shortest form: no trailing zeros, no lone point.
  while (text.back() == '0') text.pop_back();
  // The point stops the loop above, so "500.00" becomes "500." and then "500", keeping its own
  // zeros.
  if (text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 rounds to minus zero and would show as "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string SignedAmount(double amount) {
  std::string text = PlainAmount(amount);
  return text != "0" && text.front() != '-' ? "+" + text : text;
}

}  // namespace ludo::wallet::history
