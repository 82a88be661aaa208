#include "shell/app/Validators.h"

#include <regex>

#include "base/Unicode.h"

namespace ludo::shell {
namespace {

// Written exactly as the server and the other clients check these fields. ECMAScript regular
// expressions have the look-ahead the password rule needs.
const std::regex& EmailPattern() {
  static const std::regex pattern(
      R"(^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)",
      std::regex::ECMAScript | std::regex::icase);
  return pattern;
}

const std::regex& PasswordPattern() {
  static const std::regex pattern(R"(^((?=.*\d)(?=.*[a-zA-Z]).{8,14})$)",
                                  std::regex::ECMAScript | std::regex::icase);
  return pattern;
}

const std::regex& UpiPattern() {
  static const std::regex pattern(R"(^[\w.-]+@[\w.-]+$)", std::regex::ECMAScript | std::regex::icase);
  return pattern;
}

// The patterns are for single lines of printable text; a line break (which "$" or "." would
// treat specially) or a NUL never passes.
bool PlainLine(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool Matches(std::string_view text, const std::regex& pattern) {
  return PlainLine(text) && std::regex_match(text.begin(), text.end(), pattern);
}

}  // namespace

bool Validators::IsValidEmail(std::string_view text) { return Matches(text, EmailPattern()); }

bool Validators::IsValidPassword(std::string_view text) { return Matches(text, PasswordPattern()); }

bool Validators::IsValidUpi(std::string_view text) { return Matches(text, UpiPattern()); }

std::string Validators::RemoveDigits(std::string_view text) { return unicode::MaskDecimalDigits(text, "*"); }

}  // namespace ludo::shell
