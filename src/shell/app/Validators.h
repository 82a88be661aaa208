#pragma once
// Checks of what players type: e-mail, password and UPI address, and the digit mask of chat.
#include <string>
#include <string_view>

namespace ludo::shell {

class Validators {
 public:
  // Letters, digits, "_", "-" and "." before the "@"; a domain of dotted labels or a bracketed
  // dotted address; a top level of 2 to 4 letters or 1 to 3 digits. Case does not matter.
  static bool IsValidEmail(std::string_view text);
  // 8 to 14 characters with at least one digit and one letter.
  static bool IsValidPassword(std::string_view text);
  // Word characters, "." or "-", an "@", then the same again.
  static bool IsValidUpi(std::string_view text);
  // Every decimal digit (of any script) replaced by "*": numbers stay out of the table chat.
  static std::string RemoveDigits(std::string_view text);
};

}  // namespace ludo::shell
