#pragma once
// Small text helpers shared by every layer.
#include <string>
#include <string_view>
#include <vector>

namespace ludo::strings {

std::string ToLower(std::string_view text);
std::string Trim(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
// `ToShortner`: the text trimmed of white space and, when it has `length` characters or more,
// its first `length` characters followed by "..." (a text of exactly `length` gets "..." too).
// Characters are counted as a reader sees them (see base/Unicode.h), so a cut never splits one.
std::string ToShortner(std::string_view text, size_t length);
// Percent-encodes everything but letters, digits and "-_.~" (query values and form fields).
std::string PercentEncode(std::string_view text);

}  // namespace ludo::strings
