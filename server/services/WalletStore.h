#pragma once
// The wallet in the store: three pots per user (deposit, winnings, bonus) in integer paise and
// the ledger of every change to them. Each change writes its ledger row and the new balance in
// one transaction, so the balance of a pot is always the sum of its ledger rows. Portable SQL
// through `Sql`; called on the database thread (the services) or by the operators' command.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "server/store/Sql.h"

namespace ludo::server {

enum class Pot { Deposit, Winnings, Bonus };
const char* PotName(Pot pot);  // "deposit", "winnings", "bonus"
std::optional<Pot> PotFromName(std::string_view name);

struct Balance {
  std::int64_t deposit = 0;
  std::int64_t winnings = 0;
  std::int64_t bonus = 0;
  std::int64_t total() const { return deposit + winnings + bonus; }
};

struct LedgerChange {
  std::string user_id;
  Pot pot = Pot::Deposit;
  std::int64_t amount = 0;  // paise; negative takes money out
  std::string title;        // what the player reads in the history
  std::string remark;
};

struct LedgerRow {
  std::int64_t id = 0;
  Pot pot = Pot::Deposit;
  std::int64_t amount = 0;
  std::int64_t balance_after = 0;  // all three pots after the change
  std::string title;
  std::string remark;
  std::int64_t created_at = 0;
};

struct PayoutAccount {
  std::string paytm_no;
  std::string upi;
  std::string holder_name;
  std::string account_number;
  std::string ifsc_code;
};

inline constexpr const char* kPending = "Pending";
inline constexpr const char* kApproved = "Approved";
inline constexpr const char* kRejected = "Rejected";
inline constexpr const char* kCancelled = "Cancelled";

// A cash withdrawal (method PAYTM, UPI or BANK) or a gift claim (method GIFT); its amount is
// held (taken from the winnings) while it is Pending and returned when it is cancelled or rejected.
struct Withdrawal {
  std::int64_t id = 0;
  std::string user_id;
  std::string method;
  std::int64_t amount = 0;
  std::int64_t fee = 0;
  std::string name;
  std::string pic;
  std::string destination;
  std::string shipping;
  std::string status = kPending;
  std::string remark;
  std::int64_t requested_at = 0;
  std::int64_t decided_at = 0;  // 0: not yet
};

struct Plan {
  std::int64_t id = 0;
  std::string name;
  std::int64_t price = 0;  // paise the player pays
  std::int64_t coins = 0;  // paise credited to the deposit pot
  std::string description;
};

struct Gift {
  std::int64_t id = 0;
  std::string name;
  std::int64_t cost = 0;
  std::string pic;
};

struct PaymentOrder {
  std::string id;
  std::string user_id;
  std::int64_t plan_id = 0;
  std::string plan_name;
  std::int64_t price = 0;
  std::int64_t coins = 0;
  std::string status;  // "open", "paid", "cancelled"
  std::int64_t created_at = 0;
};

enum class OrderOutcome { Paid, AlreadyPaid, Cancelled, Expired, Unknown };

inline constexpr std::int64_t kOrderLifetime = 60 * 60;

class WalletStore {
 public:
  explicit WalletStore(Sql& sql) : sql_(sql) {}

  Result<Balance> BalanceOf(const std::string& user_id);
  // One change of one pot with its ledger row, in one transaction (a savepoint inside an outer
  // one). nullopt: the pot would fall below zero and nothing was changed.
  Result<std::optional<Balance>> Apply(const LedgerChange& change, std::int64_t now);
  Result<std::vector<LedgerRow>> History(const std::string& user_id, std::int64_t offset, std::int64_t limit);
  Result<std::int64_t> HistoryCount(const std::string& user_id);

  Result<std::optional<PayoutAccount>> PayoutAccountOf(const std::string& user_id);
  Result<void> SavePayoutAccount(const std::string& user_id, const PayoutAccount& account, std::int64_t now);

  // Takes the amount from the winnings and records the request as Pending, in one transaction.
  // nullopt: not enough winnings (nothing changed).
  Result<std::optional<std::int64_t>> RequestWithdrawal(const Withdrawal& request,
                                                        const std::string& ledger_title, std::int64_t now);
  Result<std::vector<Withdrawal>> WithdrawalsOf(const std::string& user_id, std::int64_t limit);
  Result<std::vector<Withdrawal>> WithdrawalsWithStatus(const std::string& status, std::int64_t limit);
  // A Pending request (of `user_id` when it is not empty) gets its final status; Cancelled and
  // Rejected return the held amount to the winnings. nullopt: no such pending request.
  Result<std::optional<Withdrawal>> Decide(std::int64_t id, const std::string& user_id,
                                           const std::string& status, const std::string& remark,
                                           std::int64_t now);

  Result<std::vector<Plan>> Plans();
  Result<std::int64_t> AddPlan(const Plan& plan, std::int64_t now);
  Result<std::vector<Gift>> Gifts();
  Result<std::optional<Gift>> GiftById(std::int64_t id);
  Result<std::int64_t> AddGift(const Gift& gift, std::int64_t now);

  // The user's open order of the plan, made with `new_id` when there is none still valid.
  Result<std::string> OpenOrder(const std::string& user_id, const Plan& plan, const std::string& new_id,
                                std::int64_t now);
  Result<std::optional<PaymentOrder>> OrderById(const std::string& id);
  // Pays an open order once: its coins reach the deposit pot with the order marked paid.
  Result<OrderOutcome> PayOrder(const std::string& id, std::int64_t now);
  Result<OrderOutcome> CancelOrder(const std::string& id, std::int64_t now);

  // "PENDING", "APPROVED", "REJECTED", or "" when nothing was submitted.
  Result<std::string> KycStatus(const std::string& user_id);
  // False when the user submitted nothing. Approval also marks the account KYC-approved.
  Result<bool> SetKycStatus(const std::string& user_id, const std::string& status, std::int64_t now);

 private:
  Sql& sql_;
};

}  // namespace ludo::server
