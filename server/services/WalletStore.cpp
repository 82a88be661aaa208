/*
 * Keeps wallets, withdrawals, shop orders and KYC status in SQL tables. Every change to a pot goes
 * through Apply, which updates the pot and writes its ledger row together; withdrawals, their
 * return and paid orders call it from inside their own transaction, so the money and the status
 * that explains it commit or roll back as one. Expected refusals, such as too little money or an
 * unknown id, come back as empty values or outcomes, while database failures come back as errors.
 * Times are passed in by the caller as `now` and share one unit with kOrderLifetime.
 */
#include "server/services/WalletStore.h"

namespace ludo::server {
namespace {

// The column order is a contract with ReadWithdrawal, which reads by position. The text ends in a
// space so that callers can append their WHERE clause directly.
constexpr const char* kWithdrawalColumns =
    "SELECT id, user_id, method, amount, fee, name, pic, destination, shipping, status, remark, "
    "requested_at, decided_at "
    "FROM withdrawals ";

// Indexes follow kWithdrawalColumns; a column added in the middle there shifts every index after
// it here.
Withdrawal ReadWithdrawal(const SqlRow& r) {
  Withdrawal w;
  w.id = r.Int(0);
  w.user_id = r.Text(1);
  w.method = r.Text(2);
  w.amount = r.Int(3);
  w.fee = r.Int(4);
  w.name = r.Text(5);
  w.pic = r.Text(6);
  w.destination = r.Text(7);
  w.shipping = r.Text(8);
  w.status = r.Text(9);
  w.remark = r.Text(10);
  w.requested_at = r.Int(11);
  w.decided_at = r.Int(12);
  return w;
}

// Takes the query's Result whole, so callers can pass sql_.Query(...) straight in and a failed
// query comes out as the same error. No rows gives an empty list, not an error.
Result<std::vector<Withdrawal>> ReadWithdrawals(Result<SqlRows> rows) {
  if (!rows) return rows.error();
  std::vector<Withdrawal> list;
  for (const SqlRow& r : *rows) list.push_back(ReadWithdrawal(r));
  return list;
}

// The statement that changes one pot, only while it stays at or above zero. The column comes
// from this table of constants, never from input.
const char* PotUpdate(Pot pot) {
  // Each statement binds the amount twice, first to add it and then to test the sum. With winnings
  // at 5000, a change of -5000 matches and leaves 0, while -6000 would give -1000, so no row
  // matches and nothing is written.
  switch (pot) {
    case Pot::Deposit:
      return "UPDATE wallets SET deposit = deposit + ?, updated_at = ? WHERE user_id = ? AND deposit + ? >= "
             "0";
    case Pot::Winnings:
      return "UPDATE wallets SET winnings = winnings + ?, updated_at = ? WHERE user_id = ? AND winnings + ? "
             ">= 0";
    case Pot::Bonus:
      return "UPDATE wallets SET bonus = bonus + ?, updated_at = ? WHERE user_id = ? AND bonus + ? >= 0";
  }
  return "";
}

}  // namespace

// These names are stored in the ledger's pot column and read back by PotFromName. Renaming one
// would leave older rows unrecognised, and History would then show them as Deposit.
const char* PotName(Pot pot) {
  switch (pot) {
    case Pot::Deposit:
      return "deposit";
    case Pot::Winnings:
      return "winnings";
    case Pot::Bonus:
      return "bonus";
  }
  return "";
}

// Compares against PotName itself, so both directions use one spelling. The match is exact and
// case-sensitive; a new pot must be added to this list too.
std::optional<Pot> PotFromName(std::string_view name) {
  for (Pot pot : {Pot::Deposit, Pot::Winnings, Pot::Bonus})
    if (name == PotName(pot)) return pot;
  return std::nullopt;
}

// A user without a wallet row has a balance of zero in all pots; the row is created by the first
// Apply.
Result<Balance> WalletStore::BalanceOf(const std::string& user_id) {
  auto rows = sql_.Query("SELECT deposit, winnings, bonus FROM wallets WHERE user_id = ?", {user_id});
  if (!rows) return rows.error();
  if (rows->empty()) return Balance{};
  const SqlRow& r = rows->front();
  return Balance{r.Int(0), r.Int(1), r.Int(2)};
}

Result<std::optional<Balance>> WalletStore::Apply(const LedgerChange& change, std::int64_t now) {
  std::optional<Balance> after;
  auto done = sql_.Transaction([&]() -> Result<void> {
    // Makes sure a wallet row exists before the update. Without it, a new user's first credit
    // would match no row and be mistaken for too little money.
    if (auto made = sql_.Execute(
            "INSERT INTO wallets (user_id, updated_at) VALUES (?, ?) ON CONFLICT (user_id) DO NOTHING",
            {change.user_id, now});
        !made)
      return made.error();
    auto changed = sql_.Execute(PotUpdate(change.pot), {change.amount, now, change.user_id, change.amount});
    if (!changed) return changed.error();
    // The row surely exists by now, so zero changed rows means the pot would have gone below zero.
    // Code 1 marks this refusal so that it can be told apart after the transaction has been rolled
    // back.
    if (*changed == 0) return Fail("insufficient", 1);
    // Read inside the transaction, after the update, so the ledger records the balance this change
    // produced.
    auto balance = BalanceOf(change.user_id);
    if (!balance) return balance.error();
    // The ledger's balance is the total of the three pots, not of the changed one. With deposit
    // 1000, winnings 5000 and bonus 200, taking 2000 from the winnings records amount -2000 and
    // balance_after 4200.
    auto row = sql_.Execute(
        "INSERT INTO ledger (user_id, pot, amount, balance_after, title, remark, created_at) VALUES (?, ?, "
        "?, ?, ?, ?, ?)",
        {change.user_id, std::string(PotName(change.pot)), change.amount, balance->total(), change.title,
         change.remark, now});
    if (!row) return row.error();
    after = *balance;
    return Ok();
  });
  if (!done) {
    if (done.error().code == 1) return std::optional<Balance>();
    return done.error();
  }
  return after;
}

Result<std::vector<LedgerRow>> WalletStore::History(const std::string& user_id, std::int64_t offset,
                                                    std::int64_t limit) {
  // Ordering by id keeps the newest first even when several rows share a created_at. The limit is
  // bound before the offset, the reverse of the parameter order.
  auto rows = sql_.Query(
      "SELECT id, pot, amount, balance_after, title, remark, created_at FROM ledger WHERE user_id = ? ORDER "
      "BY id DESC "
      "LIMIT ? OFFSET ?",
      {user_id, limit, offset});
  if (!rows) return rows.error();
  std::vector<LedgerRow> list;
  for (const SqlRow& r : *rows)
    list.push_back({r.Int(0), PotFromName(r.Text(1)).value_or(Pot::Deposit), r.Int(2), r.Int(3), r.Text(4),
                    r.Text(5), r.Int(6)});
  return list;
}

Result<std::int64_t> WalletStore::HistoryCount(const std::string& user_id) {
  auto rows = sql_.Query("SELECT COUNT(*) FROM ledger WHERE user_id = ?", {user_id});
  if (!rows) return rows.error();
  return rows->empty() ? 0 : rows->front().Int(0);
}

// An empty optional means no details were ever saved; a saved account can still have single fields
// that are empty.
Result<std::optional<PayoutAccount>> WalletStore::PayoutAccountOf(const std::string& user_id) {
  auto rows = sql_.Query(
      "SELECT paytm_no, upi, holder_name, account_number, ifsc_code FROM payout_accounts WHERE user_id = ?",
      {user_id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<PayoutAccount>();
  const SqlRow& r = rows->front();
  return std::optional<PayoutAccount>(PayoutAccount{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4)});
}

// The phone number and the UPI id are kept or replaced each by itself, but the three bank fields
// move together, decided by account_number alone. Saving only a new upi leaves the bank details as
// they were; saving a new account number also replaces the holder name and IFSC code, so details
// of two accounts never mix. A first save inserts the values as given, empty ones included.
Result<void> WalletStore::SavePayoutAccount(const std::string& user_id, const PayoutAccount& a,
                                            std::int64_t now) {
  // Only the details given this time change; the others stay as they were saved.
  auto saved = sql_.Execute(
      "INSERT INTO payout_accounts (user_id, paytm_no, upi, holder_name, account_number, ifsc_code, "
      "updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
      "paytm_no = CASE WHEN excluded.paytm_no = '' THEN payout_accounts.paytm_no ELSE excluded.paytm_no END, "
      "upi = CASE WHEN excluded.upi = '' THEN payout_accounts.upi ELSE excluded.upi END, "
      "holder_name = CASE WHEN excluded.account_number = '' THEN payout_accounts.holder_name ELSE "
      "excluded.holder_name END, "
      "account_number = CASE WHEN excluded.account_number = '' THEN payout_accounts.account_number ELSE "
      "excluded.account_number END, "
      "ifsc_code = CASE WHEN excluded.account_number = '' THEN payout_accounts.ifsc_code ELSE "
      "excluded.ifsc_code END, "
      "updated_at = excluded.updated_at",
      {user_id, a.paytm_no, a.upi, a.holder_name, a.account_number, a.ifsc_code, now});
  if (!saved) return saved.error();
  return Ok();
}

Result<std::optional<std::int64_t>> WalletStore::RequestWithdrawal(const Withdrawal& w,
                                                                   const std::string& ledger_title,
                                                                   std::int64_t now) {
  std::optional<std::int64_t> id;
  auto done = sql_.Transaction([&]() -> Result<void> {
    // The request carries a positive amount, negated here to take it out. Only the amount is held:
    // for an amount of 50000 with a fee of 1000 the winnings fall by 50000, and the fee is just
    // recorded on the request.
    auto held = Apply({w.user_id, Pot::Winnings, -w.amount, ledger_title, w.name}, now);
    if (!held) return held.error();
    // Apply reports too little money as an empty value, not an error, so it is turned into a
    // failure here to end the outer transaction before a request is inserted.
    if (!*held) return Fail("insufficient", 1);
    // The status is always stored as Pending, whatever the passed request holds, because Decide
    // acts on Pending rows only.
    auto rows = sql_.Query(
        "INSERT INTO withdrawals (user_id, method, amount, fee, name, pic, destination, shipping, status, "
        "remark, requested_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {w.user_id, w.method, w.amount, w.fee, w.name, w.pic, w.destination, w.shipping,
         std::string(kPending), w.remark, now});
    if (!rows) return rows.error();
    if (rows->empty()) return Fail("database: no id for the withdrawal");
    id = rows->front().Int(0);
    return Ok();
  });
  if (!done) {
    if (done.error().code == 1) return std::optional<std::int64_t>();
    return done.error();
  }
  return id;
}

// Newest first for the player's own list, whereas WithdrawalsWithStatus lists the oldest first, so
// the longest-waiting requests come up before the limit cuts the list.
Result<std::vector<Withdrawal>> WalletStore::WithdrawalsOf(const std::string& user_id, std::int64_t limit) {
  return ReadWithdrawals(sql_.Query(
      std::string(kWithdrawalColumns) + "WHERE user_id = ? ORDER BY id DESC LIMIT ?", {user_id, limit}));
}

Result<std::vector<Withdrawal>> WalletStore::WithdrawalsWithStatus(const std::string& status,
                                                                   std::int64_t limit) {
  return ReadWithdrawals(
      sql_.Query(std::string(kWithdrawalColumns) + "WHERE status = ? ORDER BY id LIMIT ?", {status, limit}));
}

Result<std::optional<Withdrawal>> WalletStore::Decide(std::int64_t id, const std::string& user_id,
                                                      const std::string& status, const std::string& remark,
                                                      std::int64_t now) {
  std::optional<Withdrawal> decided;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto rows = sql_.Query(std::string(kWithdrawalColumns) + "WHERE id = ? AND status = ?",
                           {id, std::string(kPending)});
    if (!rows) return rows.error();
    // Leaving with Ok and `decided` still empty is how an unknown id, an already decided request
    // or another user's request all become nullopt.
    if (rows->empty()) return Ok();
    Withdrawal w = ReadWithdrawal(rows->front());
    if (!user_id.empty() && w.user_id != user_id) return Ok();
    // Testing for Pending again in the update lets a request be decided once only, so its held
    // amount cannot be returned twice.
    auto changed = sql_.Execute(
        "UPDATE withdrawals SET status = ?, remark = ?, decided_at = ? WHERE id = ? AND status = ?",
        {status, remark, now, id, std::string(kPending)});
    if (!changed) return changed.error();
    if (*changed != 1) return Ok();
    // Any status other than Approved gives the money back. For approval nothing moves, since the
    // amount already left the winnings when the request was made.
    if (status != kApproved) {
      const std::string title = w.method == "GIFT" ? "Gift claim " + status : "Withdrawal " + status;
      auto returned = Apply({w.user_id, Pot::Winnings, w.amount, title, w.name}, now);
      if (!returned) return returned.error();
      // A failure here also undoes the status update, so a request is not closed while its amount
      // is still held.
      if (!*returned) return Fail("database: the held amount could not be returned");
    }
    // The row was read before the update, so the new values are copied in for the caller.
    w.status = status;
    w.remark = remark;
    w.decided_at = now;
    decided = std::move(w);
    return Ok();
  });
  if (!done) return done.error();
  return decided;
}

// Inactive plans are left out; the cheapest come first, with the id settling equal prices.
Result<std::vector<Plan>> WalletStore::Plans() {
  auto rows =
      sql_.Query("SELECT id, name, price, coins, description FROM plans WHERE active = 1 ORDER BY price, id");
  if (!rows) return rows.error();
  std::vector<Plan> list;
  for (const SqlRow& r : *rows) list.push_back({r.Int(0), r.Text(1), r.Int(2), r.Int(3), r.Text(4)});
  return list;
}

Result<std::int64_t> WalletStore::AddPlan(const Plan& p, std::int64_t now) {
  auto rows = sql_.Query(
      "INSERT INTO plans (name, price, coins, description, created_at) VALUES (?, ?, ?, ?, ?) RETURNING id",
      {p.name, p.price, p.coins, p.description, now});
  if (!rows) return rows.error();
  return rows->empty() ? 0 : rows->front().Int(0);
}

Result<std::vector<Gift>> WalletStore::Gifts() {
  auto rows = sql_.Query("SELECT id, name, cost, pic FROM gifts WHERE active = 1 ORDER BY cost, id");
  if (!rows) return rows.error();
  std::vector<Gift> list;
  for (const SqlRow& r : *rows) list.push_back({r.Int(0), r.Text(1), r.Int(2), r.Text(3)});
  return list;
}

// An inactive gift is reported as not found, the same as an unknown id.
Result<std::optional<Gift>> WalletStore::GiftById(std::int64_t id) {
  auto rows = sql_.Query("SELECT id, name, cost, pic FROM gifts WHERE id = ? AND active = 1", {id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Gift>();
  const SqlRow& r = rows->front();
  return std::optional<Gift>(Gift{r.Int(0), r.Text(1), r.Int(2), r.Text(3)});
}

Result<std::int64_t> WalletStore::AddGift(const Gift& g, std::int64_t now) {
  auto rows = sql_.Query("INSERT INTO gifts (name, cost, pic, created_at) VALUES (?, ?, ?, ?) RETURNING id",
                         {g.name, g.cost, g.pic, now});
  if (!rows) return rows.error();
  return rows->empty() ? 0 : rows->front().Int(0);
}

Result<std::string> WalletStore::OpenOrder(const std::string& user_id, const Plan& plan,
                                           const std::string& new_id, std::int64_t now) {
  // An open order is reused only while younger than half its lifetime and only if the plan's price
  // and coins are unchanged. With kOrderLifetime at 3600 and now at 10000, created_at must be
  // above 8200, so a reused order has more than 1800 left to be paid. Otherwise a new order is
  // made at the plan's current terms.
  auto rows = sql_.Query(
      "SELECT id FROM payment_orders WHERE user_id = ? AND plan_id = ? AND status = 'open' AND price = ? AND "
      "coins = ? "
      "AND created_at > ? ORDER BY created_at DESC LIMIT 1",
      {user_id, plan.id, plan.price, plan.coins, now - kOrderLifetime / 2});
  if (!rows) return rows.error();
  if (!rows->empty()) return rows->front().Text(0);
  auto made = sql_.Execute(
      "INSERT INTO payment_orders (id, user_id, plan_id, price, coins, status, created_at) VALUES (?, ?, ?, "
      "?, ?, 'open', ?)",
      {new_id, user_id, plan.id, plan.price, plan.coins, now});
  if (!made) return made.error();
  return new_id;
}

// Price and coins come from the order, so later plan edits do not change what was agreed. The left
// join still finds an order whose plan row is gone.
Result<std::optional<PaymentOrder>> WalletStore::OrderById(const std::string& id) {
  auto rows = sql_.Query(
      "SELECT o.id, o.user_id, o.plan_id, p.name, o.price, o.coins, o.status, o.created_at FROM "
      "payment_orders o "
      "LEFT JOIN plans p ON p.id = o.plan_id WHERE o.id = ?",
      {id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<PaymentOrder>();
  const SqlRow& r = rows->front();
  return std::optional<PaymentOrder>(
      PaymentOrder{r.Text(0), r.Text(1), r.Int(2), r.Text(3), r.Int(4), r.Int(5), r.Text(6), r.Int(7)});
}

Result<OrderOutcome> WalletStore::PayOrder(const std::string& id, std::int64_t now) {
  OrderOutcome outcome = OrderOutcome::Unknown;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto order = OrderById(id);
    if (!order) return order.error();
    if (!*order) return Ok();
    const PaymentOrder& o = **order;
    // Stored status is tested before age, so a paid order stays AlreadyPaid however old it is. An
    // order created at 1000 can be paid at 4599 and is Expired from 4600 on; expiry is worked out
    // here and not written to the row.
    outcome = o.status == "paid"                     ? OrderOutcome::AlreadyPaid
              : o.status != "open"                   ? OrderOutcome::Cancelled
              : o.created_at + kOrderLifetime <= now ? OrderOutcome::Expired
                                                     : OrderOutcome::Paid;
    if (outcome != OrderOutcome::Paid) return Ok();
    auto settled = sql_.Execute(
        "UPDATE payment_orders SET status = 'paid', settled_at = ? WHERE id = ? AND status = 'open'",
        {now, id});
    if (!settled) return settled.error();
    // If the order is no longer open at the update, leaving here skips the credit, so its coins
    // are added once at most.
    if (*settled != 1) {
      outcome = OrderOutcome::AlreadyPaid;
      return Ok();
    }
    // Credits the coins, not the price: an order with price 10000 and coins 11000 adds 11000 to
    // the deposit pot. If this fails, the paid mark is rolled back with it.
    auto credited = Apply({o.user_id, Pot::Deposit, o.coins, "Coins bought", o.plan_name}, now);
    if (!credited) return credited.error();
    if (!*credited) return Fail("database: the coins could not be credited");
    return Ok();
  });
  if (!done) return done.error();
  return outcome;
}

Result<OrderOutcome> WalletStore::CancelOrder(const std::string& id, std::int64_t now) {
  auto order = OrderById(id);
  if (!order) return order.error();
  if (!*order) return OrderOutcome::Unknown;
  if ((*order)->status == "paid") return OrderOutcome::AlreadyPaid;
  // Only an open order changes. Cancelling one a second time matches no row, keeps the first
  // settled_at and still answers Cancelled.
  auto cancelled = sql_.Execute(
      "UPDATE payment_orders SET status = 'cancelled', settled_at = ? WHERE id = ? AND status = 'open'",
      {now, id});
  if (!cancelled) return cancelled.error();
  return OrderOutcome::Cancelled;
}

Result<std::string> WalletStore::KycStatus(const std::string& user_id) {
  auto rows = sql_.Query("SELECT status FROM kyc WHERE user_id = ?", {user_id});
  if (!rows) return rows.error();
  return rows->empty() ? std::string() : rows->front().Text(0);
}

Result<bool> WalletStore::SetKycStatus(const std::string& user_id, const std::string& status,
                                       std::int64_t now) {
  bool found = false;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto changed =
        sql_.Execute("UPDATE kyc SET status = ?, updated_at = ? WHERE user_id = ?", {status, now, user_id});
    if (!changed) return changed.error();
    // Nothing was submitted, so the account's flag is left alone and `found` stays false.
    if (*changed == 0) return Ok();
    found = true;
    // The flag follows the status both ways: exactly "APPROVED" sets it, and any other status
    // clears an earlier approval. Both tables change in one transaction so they cannot disagree.
    auto marked = sql_.Execute("UPDATE accounts SET kyc_approved = ? WHERE user_id = ?",
                               {std::int64_t{status == "APPROVED" ? 1 : 0}, user_id});
    if (!marked) return marked.error();
    return Ok();
  });
  if (!done) return done.error();
  return found;
}

}  // namespace ludo::server
