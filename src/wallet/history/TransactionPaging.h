#pragma once
// When the transaction history asks for its next page, and how a row shows a transaction.
#include <string>

namespace ludo::wallet::history {

// True when the last visible row (`last_visible`, from 0) is the last row of the pages loaded so
// far and another page exists. A page shorter than `page_size` before the last one stops the
// paging: the rows no longer line up with whole pages.
bool NeedsNextPage(int last_visible, int page_size, int current_page, int max_pages);

// Parts of the server's date text "dd Mon yyyy hh:mm:ss": the day (characters 1-2), the month's
// name (4-6) and the time (13-20); whatever a shorter text lacks stays empty.
struct DateParts {
  std::string day, month, time;
};
DateParts SplitDate(const std::string& date);

// An amount in its shortest form, at most two places ("500", "12.5", "-3.05"), with a plus sign for
// what came in.
std::string SignedAmount(double amount);
// The same without a sign for what came in.
std::string PlainAmount(double amount);

}  // namespace ludo::wallet::history
