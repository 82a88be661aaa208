#pragma once
// Money is kept as integer paise everywhere; players and operators write rupees as decimal text
// with at most two places ("500", "12.5", "12.50").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::server {

// Rupees text -> paise; nullopt for anything else (signs only when `allow_negative`, no
// exponents, no spaces, at most two places, at most 10^12 rupees).
std::optional<std::int64_t> ParseRupees(std::string_view text, bool allow_negative = false);
// Paise -> "500", "12.50", "-3.05": whole rupees without places, else exactly two.
std::string FormatRupees(std::int64_t paise);
// Paise as the double the client reads (rupees).
inline double RupeesValue(std::int64_t paise) { return static_cast<double>(paise) / 100.0; }

}  // namespace ludo::server
