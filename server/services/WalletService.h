#pragma once
// The wallet's procedures: balance and history always; the shop, withdrawals, KYC data and gifts
// only when the operator has switched cash features on. Money travels to the client as rupees
// (doubles or decimal text) and is kept as integer paise (services/WalletStore).
#include <string>

#include "server/services/PaymentGateway.h"
#include "server/services/Procedure.h"
#include "server/services/ProcedureRegistry.h"

namespace ludo::server {

inline constexpr const char* kCashFeaturesOff =
    "The shop, withdrawals, KYC and gifts are switched off on this server.";

class WalletService {
 public:
  WalletService(Services& services, const PaymentGateway& gateway) : s_(services), gateway_(gateway) {}

  void Register(ProcedureRegistry& registry);
  // Base of the stored document addresses, e.g. "http://127.0.0.1:8080"; set once before serving.
  void SetPublicBase(std::string base) { public_base_ = std::move(base); }

 private:
  void CoinBalance(const ProcedureCall& call, AnswerFn answer);
  void TransactionHistory(const ProcedureCall& call, AnswerFn answer);
  void WithdrawCode(const ProcedureCall& call, AnswerFn answer);
  void WithdrawAmount(const ProcedureCall& call, AnswerFn answer);
  void WithdrawalList(const ProcedureCall& call, AnswerFn answer);
  void WithdrawCancel(const ProcedureCall& call, AnswerFn answer);
  void ShopPlans(const ProcedureCall& call, AnswerFn answer);
  void GiftList(const ProcedureCall& call, AnswerFn answer);
  void ClaimGift(const ProcedureCall& call, AnswerFn answer);
  void KycData(const ProcedureCall& call, AnswerFn answer);

  Services& s_;
  const PaymentGateway& gateway_;
  std::string public_base_;
};

}  // namespace ludo::server
