#pragma once
// Money on the wallet's screens. Amounts are counted in integer paise, as the server counts them,
// so what a screen shows (fee, payout) is what the server will book. Players type rupees as plain
// decimal text: digits, optionally a point and one or two more digits; no sign, exponent, spaces
// or thousands separators.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::wallet {

// The largest amount a player may type: ten lakh crore rupees, far above any limit.
inline constexpr std::int64_t kMaxTypedPaise = 1'000'000'000'000LL * 100;

// Typed rupees -> paise (surrounding white space ignored); nullopt for anything else.
std::optional<std::int64_t> ParseAmount(std::string_view text);

// A rupee value from the wire (a double) -> paise, rounded to the nearest paisa.
std::int64_t ToPaise(double rupees);

// "Rs. 250", "Rs. 8.33", "Rs. 12.25K": the amount with at most two places, from ten thousand on
// shortened with K, M and B.
std::string RupeesText(std::int64_t paise);
std::string RupeesText(double rupees);
// The number alone in its shortest form, never shortened: 150, 150.5, 12500.
std::string PlainAmount(double rupees);

// A payout method's fee as the balance answer states it: rupees when fixed, else a percentage.
struct WithdrawFee {
  float charge = 0;
  bool fixed = false;
};

// The fee in paise for an amount in paise: a fixed fee as it is, a percentage rounded half up to
// the paisa (the server's rule).
std::int64_t FeePaise(const WithdrawFee& fee, std::int64_t amount_paise);
// "Withdrawal Fee (10)", "Withdrawal Fee (2.5%)".
std::string FeeLabel(const WithdrawFee& fee);

// What a withdrawal of `amount` comes to: the fee, what is paid out and the amount itself.
struct WithdrawFigures {
  std::int64_t fee = 0;
  std::int64_t payout = 0;
  std::int64_t total = 0;
};
WithdrawFigures FiguresFor(const WithdrawFee& fee, std::int64_t amount_paise);

}  // namespace ludo::wallet
