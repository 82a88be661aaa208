#pragma once
// A "withdrawamount" request read and checked before anything is stored: method, amount within
// the limits, the payout details of the method, the code, and the fee the method charges.
#include <cstdint>
#include <string>

#include "base/Result.h"
#include "server/Settings.h"
#include "server/services/Procedure.h"
#include "server/services/WalletStore.h"

namespace ludo::server {

struct WithdrawRequest {
  std::string method;  // "PAYTM", "UPI" or "BANK"
  std::int64_t amount = 0;
  std::int64_t fee = 0;   // taken from the amount; the rest is paid out
  PayoutAccount account;  // only the details of the method
  std::string destination;
  std::string code;
};

// The refusal's message is for the player.
Result<WithdrawRequest> ReadWithdrawRequest(const ProcedureCall& call, const WalletSettings& settings);
std::int64_t WithdrawalFee(const WithdrawFee& fee, std::int64_t amount);

}  // namespace ludo::server
