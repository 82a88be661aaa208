/*
 * Turns the text fields of a withdrawal call into one checked value and stops at the first field
 * that fails, with a message saying what to enter. The method is settled first because it picks
 * the fee and later decides which payout fields are read. Amount and fee follow, then the payout
 * details, then the code, which is checked for length only.
 */
#include "server/services/WithdrawRequest.h"

#include <regex>

#include "base/Strings.h"
#include "server/services/Money.h"

namespace ludo::server {
namespace {

bool AllDigits(const std::string& text) {
  // The empty test is needed because find_first_not_of also returns npos for empty text.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

std::int64_t WithdrawalFee(const WithdrawFee& fee, std::int64_t amount) {
  if (fee.fixed) return fee.value;
  // With a value of 250 (2.5%) and an amount of 10020, the product is 2505000; adding 5000 and
  // dividing gives 251, where plain division would give 250.
  return (amount * fee.value + 5000) / 10000;  // hundredths of a percent, rounded half up
}

Result<WithdrawRequest> ReadWithdrawRequest(const ProcedureCall& call, const WalletSettings& settings) {
  WithdrawRequest r;
  r.method = Upper(strings::Trim(call.Text("Type")));
  const WithdrawFee* fee = r.method == "PAYTM"  ? &settings.paytm_fee
                           : r.method == "UPI"  ? &settings.upi_fee
                           : r.method == "BANK" ? &settings.bank_fee
                                                : nullptr;
  if (!fee) return Fail("Choose Paytm, UPI or a bank account.");
  auto amount = ParseRupees(strings::Trim(call.Text("Amount")));
  if (!amount || *amount <= 0) return Fail("Enter the amount in rupees, e.g. 500.");
  if (*amount < settings.min_withdraw)
    return Fail("The smallest withdrawal is Rs. " + FormatRupees(settings.min_withdraw) + ".");
  if (*amount > settings.max_withdraw)
    return Fail("The largest withdrawal is Rs. " + FormatRupees(settings.max_withdraw) + ".");
  r.amount = *amount;
  r.fee = WithdrawalFee(*fee, r.amount);
  // An equal fee is refused too, since nothing would be left to pay out: a fixed fee of 1000 needs
  // an amount of at least 1001.
  if (r.fee >= r.amount) return Fail("The fee of this method is more than the amount.");

  if (r.method == "PAYTM") {
    r.account.paytm_no = strings::Trim(call.Text("PaytmNo"));
    if (r.account.paytm_no.size() != 10 || !AllDigits(r.account.paytm_no))
      return Fail("The Paytm number must have 10 digits.");
    r.destination = r.account.paytm_no;
  } else if (r.method == "UPI") {
    static const std::regex kUpi("^[A-Za-z0-9_.-]+@[A-Za-z0-9_.-]+$");
    r.account.upi = strings::Trim(call.Text("Upi"));
    // The size test comes first, so the pattern never runs on more than 100 characters.
    if (r.account.upi.size() > 100 || !std::regex_match(r.account.upi, kUpi))
      return Fail("Enter a valid UPI address.");
    r.destination = r.account.upi;
  } else {
    static const std::regex kIfsc("^[A-Z]{4}0[A-Z0-9]{6}$");
    r.account.holder_name = strings::Trim(call.Text("AccountHolderName"));
    r.account.account_number = strings::Trim(call.Text("AccountNumber"));
    // Upper-cased before the match, because the pattern takes capitals only; a code typed in small
    // letters still passes.
    r.account.ifsc_code = Upper(strings::Trim(call.Text("IfscCode")));
    if (r.account.holder_name.empty() || r.account.holder_name.size() > 100)
      return Fail("Enter the account holder's name.");
    if (r.account.account_number.size() < 6 || r.account.account_number.size() > 20 ||
        !AllDigits(r.account.account_number))
      return Fail("The account number must have 6 to 20 digits.");
    if (!std::regex_match(r.account.ifsc_code, kIfsc)) return Fail("Enter a valid IFSC code.");
    r.destination = r.account.account_number + " " + r.account.ifsc_code;
  }
  r.code = strings::Trim(call.Text("Otp"));
  if (r.code.empty() || r.code.size() > 12) return Fail("Enter the code we sent you.");
  return r;
}

}  // namespace ludo::server
