#pragma once
// App versions as the server and the build write them ("2.3", "1.10", "0.1.0") compared as
// decimal numbers: "1.10" is 1.1 and so older than "1.9". Only the leading decimal number counts;
// a further part ("0.1.0" is 0.1) and surrounding spaces are ignored.
#include <compare>
#include <optional>
#include <string_view>

namespace ludo {

// Nothing when either text does not start with a decimal number (empty, "abc", ".5").
std::optional<std::strong_ordering> CompareVersions(std::string_view a, std::string_view b);

}  // namespace ludo
