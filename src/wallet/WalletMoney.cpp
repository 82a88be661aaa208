/*
 * Turns typed text and wire values into integer paise, works out withdrawal fees and formats
 * amounts for display. Fees and payouts are calculated in integers, and floating point is left to
 * the edges, where values come in or become text.
 */
#include "wallet/WalletMoney.h"

#include <cmath>

#include "base/Strings.h"
#include "shell/app/Extensions.h"
#include "shell/localization/Tr.h"

namespace ludo::wallet {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int64_t> ParseAmount(std::string_view text) {
  const std::string trimmed = strings::Trim(text);
  std::string_view s = trimmed;
  const size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view places = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // Thirteen digits at most keep the sums below far inside 64 bits, so the check against
  // kMaxTypedPaise sees a true value. Text such as ".5" is refused here, having no whole part.
  if (whole.empty() || whole.size() > 13) return std::nullopt;
  if (point != std::string_view::npos && (places.empty() || places.size() > 2)) return std::nullopt;
  std::int64_t paise = 0;
  for (char c : whole) {
    if (!IsDigit(c)) return std::nullopt;
    paise = paise * 10 + (c - '0');
  }
  paise *= 100;
  // The first decimal counts tens of paise and the second single ones: "12.5" gives 1200 + 50 =
  // 1250, "12.05" gives 1200 + 5 = 1205.
  std::int64_t scale = 10;
  for (char c : places) {
    if (!IsDigit(c)) return std::nullopt;
    paise += (c - '0') * scale;
    scale /= 10;
  }
  if (paise > kMaxTypedPaise) return std::nullopt;
  return paise;
}

std::int64_t ToPaise(double rupees) {
  if (!std::isfinite(rupees)) return 0;
  return std::llround(rupees * 100);
}

std::string RupeesText(std::int64_t paise) { return RupeesText(static_cast<double>(paise) / 100.0); }

std::string RupeesText(double rupees) {
  return shell::Tr("money.rupees", shell::Extensions::ToNumberFormat(rupees, true, false));
}

std::string PlainAmount(double rupees) { return shell::Extensions::ToNumberFormat(rupees); }

std::int64_t FeePaise(const WithdrawFee& fee, std::int64_t amount_paise) {
  // The wire carries rupees (fixed) or percent (else) as a float; both are whole hundredths.
  const std::int64_t hundredths = std::isfinite(fee.charge) ? std::llround(fee.charge * 100.0) : 0;
  if (hundredths <= 0) return 0;
  if (fee.fixed) return hundredths;
  // Adding half the divisor rounds half up. For 33300 paise at 2.5 percent, hundredths is 250:
  // 8325000 + 5000 = 8330000, divided by 10000 gives 833.
  return (amount_paise * hundredths + 5000) / 10000;
}

std::string FeeLabel(const WithdrawFee& fee) {
  return shell::Tr("money.fee_label", shell::Extensions::ToNumberFormat(fee.charge), fee.fixed ? "" : "%");
}

WithdrawFigures FiguresFor(const WithdrawFee& fee, std::int64_t amount_paise) {
  WithdrawFigures f;
  f.total = amount_paise;
  f.fee = FeePaise(fee, amount_paise);
  f.payout = amount_paise - f.fee;
  return f;
}

}  // namespace ludo::wallet
