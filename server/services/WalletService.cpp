/*
 * Answers the app's wallet calls: balance, history, withdrawals, coin plans, gifts and KYC state.
 * A handler checks its request on the I/O thread, copies what it needs into a lambda and passes
 * that to OnDatabase; there the stores or plain SQL do the work and the rows become the JSON
 * fields the app reads. Store errors are logged and answered with one general message, while other
 * refusals give their reason. Withdrawing money takes two calls in order: WithdrawCode sends a
 * code, and WithdrawAmount spends it. Amounts are whole paise inside and rupees in the answers.
 */
#include "server/services/WalletService.h"

#include <ctime>

#include "base/Log.h"
#include "base/Strings.h"
#include "server/services/CodeStore.h"
#include "server/services/Money.h"
#include "server/services/WalletStore.h"
#include "server/services/WithdrawRequest.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// Used for the offset, the row limit, TotalPage and the PageSize told to the app, which must agree
// or pages would overlap or skip rows.
constexpr std::int64_t kHistoryPageSize = 10;
constexpr std::int64_t kWithdrawalListLength = 100;

// Empty text means "not given" in these records; the app gets null for it instead of a blank
// string.
json NullableString(const std::string& text) { return text.empty() ? json() : json(text); }

// Formats in UTC, whatever the server's time zone. strftime returns 0 when the text and its
// terminator do not fit the buffer, and the result is then empty; the two layouts below give 20
// and 19 characters, well under 40.
std::string TimeText(std::int64_t unix_seconds, const char* layout) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[40];
  return std::strftime(text, sizeof text, layout, &parts) ? std::string(text) : std::string();
}
// "25 Dec 2026 14:11:22": the history reads the day, the month and the time at fixed places.
std::string HistoryDate(std::int64_t t) { return TimeText(t, "%d %b %Y %H:%M:%S"); }
// A time of 0 stands for "has not happened" and gives empty text, not a date in 1970.
std::string RequestDate(std::int64_t t) { return t > 0 ? TimeText(t, "%Y-%m-%d %H:%M:%S") : std::string(); }

// All but the last four digits hidden.
std::string MaskedMobile(const std::string& mobile) {
  // The early return also keeps the unsigned size() - 4 from wrapping around. A ten-digit number
  // ending in 6789 becomes six stars and 6789.
  if (mobile.size() <= 4) return mobile;
  return std::string(mobile.size() - 4, '*') + mobile.substr(mobile.size() - 4);
}

ProcedureAnswer StoreFailed(const Error& error) {
  log::Error("wallet: {}", error.message);
  return ProcedureAnswer::Refused(kStoreFailedMessage);
}

// A user without saved payout details still gets the AccountDetail object, with null in its
// fields, so its shape stays the same for the app.
json BalanceJson(const std::string& user, const Balance& b, const WalletSettings& w,
                 const std::optional<PayoutAccount>& saved) {
  const PayoutAccount a = saved.value_or(PayoutAccount{});
  // Fee values are kept in hundredths: 250 is sent as 2.5. The Is...Fixed flag sent beside each
  // fee tells which kind of fee it is.
  auto fee = [](const WithdrawFee& f) { return static_cast<double>(f.value) / 100.0; };
  return {{"UserId", user},
          {"Coins", RupeesValue(b.total())},
          {"DepositeCoin", RupeesValue(b.deposit)},
          {"WinCoin", RupeesValue(b.winnings)},
          {"BonusCoin", RupeesValue(b.bonus)},
          {"MaxWithdraw", RupeesValue(w.max_withdraw)},
          {"MinWithdraw", RupeesValue(w.min_withdraw)},
          {"WithdrawChargeBank", fee(w.bank_fee)},
          {"IsBankFixed", w.bank_fee.fixed},
          {"WithdrawChargeUpi", fee(w.upi_fee)},
          {"IsUpiFixed", w.upi_fee.fixed},
          {"WithdrawChargePaytm", fee(w.paytm_fee)},
          {"IsPaytmFixed", w.paytm_fee.fixed},
          {"AccountDetail",
           {{"PaytmNo", NullableString(a.paytm_no)},
            {"Upi", NullableString(a.upi)},
            {"AccountHolderName", NullableString(a.holder_name)},
            {"AccountNumber", NullableString(a.account_number)},
            {"IfscCode", NullableString(a.ifsc_code)}}}};
}

// Reads the balance from the store at the time of the call, so a handler that changes it must do
// so first, as ClaimGift does.
ProcedureAnswer BalanceAnswer(WalletStore& store, const std::string& user, const WalletSettings& w,
                              std::string message = {}) {
  auto balance = store.BalanceOf(user);
  if (!balance) return StoreFailed(balance.error());
  auto saved = store.PayoutAccountOf(user);
  if (!saved) return StoreFailed(saved.error());
  return ProcedureAnswer::Ok(BalanceJson(user, *balance, w, *saved), std::move(message));
}

// While a request is undecided, decided_at is 0 and ActionOn shows the request time instead.
// ApprvdOn is filled for an approved request only; a cancelled one has its decision time in
// ActionOn and null here.
json WithdrawalJson(const Withdrawal& w) {
  return {{"Id", w.id},
          {"Name", w.name},
          {"Cost", FormatRupees(w.amount)},
          {"Pic", NullableString(w.pic)},
          {"ShippingDetail", NullableString(w.shipping)},
          {"Action", w.status},
          {"ActionOn", RequestDate(w.decided_at > 0 ? w.decided_at : w.requested_at)},
          {"Remark", NullableString(w.remark)},
          {"TxnType", w.method},
          {"ReqstdOn", RequestDate(w.requested_at)},
          {"ApprvdOn", NullableString(w.status == kApproved ? RequestDate(w.decided_at) : std::string())}};
}

// Issue, Void and Spend must be given the same kind and mobile number, or a code that was sent
// would not be found when it is spent.
constexpr const char* kWithdrawCodeKind = "withdraw-otp";

// An unknown account and an account without a number both give empty text; an error means that the
// query itself failed.
Result<std::string> MobileOf(Sql& sql, const std::string& user) {
  auto rows = sql.Query("SELECT mobile FROM accounts WHERE user_id = ?", {user});
  if (!rows) return rows.error();
  return rows->empty() ? std::string() : rows->front().Text(0);
}

std::optional<std::int64_t> PositiveId(const std::string& text) {
  // Eighteen digits always fit in 64 bits, so stoll below cannot throw for range. The digits-only
  // test also refuses signs, spaces and decimals: "-5" and "1.0" give nothing.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::int64_t id = std::stoll(text);
  return id > 0 ? std::optional<std::int64_t>(id) : std::nullopt;
}

}  // namespace

void WalletService::Register(ProcedureRegistry& registry) {
  // Turns a member function into a registry handler. It holds `this`, so the service must live as
  // long as the registry can dispatch to it.
  auto bind = [this](void (WalletService::*handler)(const ProcedureCall&, AnswerFn)) {
    return [this, handler](const ProcedureCall& call, AnswerFn answer) {
      (this->*handler)(call, std::move(answer));
    };
  };
  // Refused whole while the operator keeps cash features off.
  auto cash = [this, bind](void (WalletService::*handler)(const ProcedureCall&, AnswerFn)) {
    // The setting is read at each call, before the handler parses or stores anything. Balance and
    // history are registered with plain `bind` and keep answering while cash features are off.
    return [this, run = bind(handler)](const ProcedureCall& call, AnswerFn answer) {
      if (!s_.settings.cash_features) return answer(ProcedureAnswer::Refused(kCashFeaturesOff));
      run(call, std::move(answer));
    };
  };
  registry.Add("getusercoinbalance", Access::User, bind(&WalletService::CoinBalance));
  registry.Add("gettranshistory", Access::User, bind(&WalletService::TransactionHistory));
  registry.Add("getwithdrawotp", Access::User, cash(&WalletService::WithdrawCode));
  registry.Add("withdrawamount", Access::User, cash(&WalletService::WithdrawAmount));
  registry.Add("withdrawallist", Access::User, cash(&WalletService::WithdrawalList));
  registry.Add("withdrawcancel", Access::User, cash(&WalletService::WithdrawCancel));
  registry.Add("shopplanlist", Access::User, cash(&WalletService::ShopPlans));
  registry.Add("giftlist", Access::User, cash(&WalletService::GiftList));
  // This name claims a gift; a withdrawal of money comes in as "withdrawamount" above.
  registry.Add("withdrawalrequest", Access::User, cash(&WalletService::ClaimGift));
  registry.Add("getkycdata", Access::User, cash(&WalletService::KycData));
}

void WalletService::CoinBalance(const ProcedureCall& call, AnswerFn answer) {
  // The user and the wallet settings are copied into the lambda because it runs later on the
  // database thread, when `call` may be gone.
  s_.OnDatabase(
      [user = call.user_id, wallet = s_.settings.wallet](Sql& sql) {
        WalletStore store(sql);
        return BalanceAnswer(store, user, wallet);
      },
      std::move(answer));
}

void WalletService::TransactionHistory(const ProcedureCall& call, AnswerFn answer) {
  const std::string page_text = strings::Trim(call.Text("PageNo"));
  // A missing page number means page 1, while "0" or "abc" is refused. The cap in the next check
  // bounds the offset: page 1000000 starts at row 9999990.
  auto page = page_text.empty() ? std::optional<std::int64_t>(1) : PositiveId(page_text);
  if (!page || *page > 1'000'000) return answer(ProcedureAnswer::Refused("PageNo is a page number from 1."));
  s_.OnDatabase(
      [user = call.user_id, page = *page](Sql& sql) {
        WalletStore store(sql);
        auto count = store.HistoryCount(user);
        if (!count) return StoreFailed(count.error());
        // Pages count from 1 and offsets from 0, so page 3 skips 20 rows.
        auto rows = store.History(user, (page - 1) * kHistoryPageSize, kHistoryPageSize);
        if (!rows) return StoreFailed(rows.error());
        json list = json::array();
        // Bal carries the change itself, not a balance. The opening balance is worked back from
        // the row: an amount of -3000 with 12000 after it opened at 15000.
        for (const LedgerRow& r : *rows)
          list.push_back({{"UserId", user},
                          {"Remark", r.remark.empty() ? json(PotName(r.pot))
                                                      : json(r.remark + " (" + PotName(r.pot) + ")")},
                          {"Date", HistoryDate(r.created_at)},
                          {"Title", r.title},
                          {"OpBal", RupeesValue(r.balance_after - r.amount)},
                          {"Bal", RupeesValue(r.amount)},
                          {"ClBal", RupeesValue(r.balance_after)}});
        // TotalPage rounds up: 21 rows give (21 + 9) / 10 = 3 pages, and an empty history gives 0.
        return ProcedureAnswer::Ok({{"PageSize", kHistoryPageSize},
                                    {"PageNo", page},
                                    {"TotalPage", (*count + kHistoryPageSize - 1) / kHistoryPageSize},
                                    {"List", std::move(list)}});
      },
      std::move(answer));
}

void WalletService::WithdrawCode(const ProcedureCall& call, AnswerFn answer) {
  s_.OnDatabase(
      [user = call.user_id, now = s_.now(), &outbox = s_.outbox](Sql& sql) {
        // The number comes from the account, not from the request, so a caller cannot direct the
        // code to another phone.
        auto mobile = MobileOf(sql, user);
        if (!mobile) return StoreFailed(mobile.error());
        if (mobile->empty())
          return ProcedureAnswer::Refused("Add a mobile number to your profile to withdraw.");
        CodeStore codes(sql);
        auto code = codes.Issue(*mobile, kWithdrawCodeKind, now);
        if (!code) return StoreFailed(code.error());
        // An ok result without a code means that the limit on codes was reached; a store error was
        // answered above.
        if (!*code) return ProcedureAnswer::Refused("Too many codes asked for. Try again in 15 minutes.");
        auto sent =
            outbox.Send({*mobile, kWithdrawCodeKind, **code,
                         "Your Ludo Vemba withdrawal code is " + **code + ". It is valid for 5 minutes."});
        // The code is already stored when sending fails, so it is voided rather than left valid
        // though undelivered. The result of Void is ignored because the user is told to try again
        // either way.
        if (!sent) {
          log::Error("wallet: the withdrawal code could not be sent: {}", sent.error().message);
          (void)codes.Void(*mobile, kWithdrawCodeKind);
          return ProcedureAnswer::Refused("The code could not be sent. Try again.");
        }
        // Otp stays empty on purpose: with the code in the answer, typing it back would no longer
        // show that the user holds the phone.
        return ProcedureAnswer::Ok({{"Otp", ""}, {"MobileNo", MaskedMobile(*mobile)}},
                                   "We have sent you a code.");
      },
      std::move(answer));
}

void WalletService::WithdrawAmount(const ProcedureCall& call, AnswerFn answer) {
  // Checking the request first means that a malformed one neither waits for the database nor uses
  // up a try of the code.
  auto request = ReadWithdrawRequest(call, s_.settings.wallet);
  if (!request) return answer(ProcedureAnswer::Refused(request.error().message));
  s_.OnDatabase(
      [user = call.user_id, now = s_.now(), r = std::move(*request)](Sql& sql) {
        auto mobile = MobileOf(sql, user);
        if (!mobile) return StoreFailed(mobile.error());
        WalletStore store(sql);
        Withdrawal w;
        w.user_id = user;
        w.method = r.method;
        w.amount = r.amount;
        w.fee = r.fee;
        w.name = "Withdrawal to " + std::string(r.method == "BANK"  ? "bank account"
                                                : r.method == "UPI" ? "UPI"
                                                                    : "Paytm");
        w.destination = r.destination;
        // The fee comes out of the amount and is not added to it: 50000 paise with a fee of 1000
        // pays out 49000.
        w.remark = "Fee Rs. " + FormatRupees(r.fee) + ", paid out Rs. " + FormatRupees(r.amount - r.fee);
        // `check` and `id` live outside the transaction to carry its outcome to the answers below.
        // An accepted code with no `id` means that the winnings were too small.
        CodeCheck check = CodeCheck::NoCode;
        std::optional<std::int64_t> id;
        // The code, the held amount, the request and the saved details change together: a request
        // refused for want of winnings leaves its code unspent. A wrong code's try is kept.
        auto done = sql.Transaction([&]() -> Result<void> {
          // Without a number `check` stays NoCode, and the caller gets the same answer as for an
          // expired code.
          if (mobile->empty()) return Ok();
          auto spent = CodeStore(sql).Spend(*mobile, kWithdrawCodeKind, r.code, now);
          if (!spent) return spent.error();
          check = spent->result;
          // Returning Ok here, not a failure, lets the transaction commit, which is what saves the
          // counted wrong try.
          if (check != CodeCheck::Accepted) return Ok();
          auto made = store.RequestWithdrawal(w, "Withdrawal requested", now);
          if (!made) return made.error();
          // Failing undoes the spending of the code. Error code 1 marks this case, so that the
          // check after the transaction does not report it as a store failure.
          if (!*made) return Fail("insufficient", 1);
          id = *made;
          return store.SavePayoutAccount(user, r.account, now);
        });
        if (!done && done.error().code != 1) return StoreFailed(done.error());
        if (check == CodeCheck::Wrong) return ProcedureAnswer::Refused("The code is not right.");
        if (check == CodeCheck::TooManyTries)
          return ProcedureAnswer::Refused("Too many wrong tries. Ask for a new code.");
        if (check != CodeCheck::Accepted)
          return ProcedureAnswer::Refused("The code has expired or was used. Ask for a new one.");
        // Read after the transaction, so a successful request shows the balance left after the
        // hold, and a refused one the winnings still available.
        auto balance = store.BalanceOf(user);
        if (!balance) return StoreFailed(balance.error());
        if (!id)
          return ProcedureAnswer::Refused("You can withdraw only from your winnings: Rs. " +
                                          FormatRupees(balance->winnings) + " available.");
        return ProcedureAnswer::Ok({{"Coins", balance->total() / 100}},
                                   "Withdrawal request sent successfully!");
      },
      std::move(answer));
}

void WalletService::WithdrawalList(const ProcedureCall& call, AnswerFn answer) {
  s_.OnDatabase(
      [user = call.user_id](Sql& sql) {
        // The call takes no page number; kWithdrawalListLength bounds the answer instead.
        auto list = WalletStore(sql).WithdrawalsOf(user, kWithdrawalListLength);
        if (!list) return StoreFailed(list.error());
        json data = json::array();
        for (const Withdrawal& w : *list) data.push_back(WithdrawalJson(w));
        return ProcedureAnswer::Ok(std::move(data));
      },
      std::move(answer));
}

void WalletService::WithdrawCancel(const ProcedureCall& call, AnswerFn answer) {
  auto id = PositiveId(strings::Trim(call.Text("Id")));
  if (!id) return answer(ProcedureAnswer::Refused("Name the request to cancel by its Id."));
  s_.OnDatabase(
      [user = call.user_id, id = *id, now = s_.now()](Sql& sql) {
        // The id is the client's, so the user goes with it to limit the decision to the caller's
        // own requests.
        auto decided = WalletStore(sql).Decide(id, user, kCancelled, "Cancelled by you", now);
        if (!decided) return StoreFailed(decided.error());
        // The same answer whether the request is someone else's or not pending: nothing is told.
        if (!*decided) return ProcedureAnswer::Refused("You have no pending request with that Id.");
        return ProcedureAnswer::Ok(WithdrawalJson(**decided),
                                   "Your request is cancelled and the amount returned.");
      },
      std::move(answer));
}

void WalletService::ShopPlans(const ProcedureCall& call, AnswerFn answer) {
  // The gateway is captured by reference and used on the database thread, so it must outlive the
  // work queued here.
  s_.OnDatabase(
      [user = call.user_id, now = s_.now(), &gateway = gateway_](Sql& sql) {
        WalletStore store(sql);
        auto plans = store.Plans();
        if (!plans) return StoreFailed(plans.error());
        json data = json::array();
        for (const Plan& p : *plans) {
          // Listing the plans opens an order for each one. The random id is only a proposal: the
          // store keeps one order per user and plan, so the link must be built from the id it
          // returns. One failed order fails the whole list.
          auto order = store.OpenOrder(user, p, RandomHex(16), now);
          if (!order) return StoreFailed(order.error());
          data.push_back({{"Id", std::to_string(p.id)},
                          {"PlanName", p.name},
                          {"Price", FormatRupees(p.price)},
                          {"Coin", FormatRupees(p.coins)},
                          {"Descr", NullableString(p.description)},
                          {"PaymentUrl", gateway.CheckoutUrl(*order)}});
        }
        return ProcedureAnswer::Ok(std::move(data));
      },
      std::move(answer));
}

void WalletService::GiftList(const ProcedureCall&, AnswerFn answer) {
  // Nothing of the call is captured, as the list is the same for each user; whether the caller can
  // pay is settled in ClaimGift.
  s_.OnDatabase(
      [](Sql& sql) {
        auto gifts = WalletStore(sql).Gifts();
        if (!gifts) return StoreFailed(gifts.error());
        json data = json::array();
        for (const Gift& g : *gifts)
          data.push_back({{"Id", std::to_string(g.id)},
                          {"Name", g.name},
                          {"Pic", NullableString(g.pic)},
                          {"Cost", FormatRupees(g.cost)}});
        return ProcedureAnswer::Ok(std::move(data));
      },
      std::move(answer));
}

void WalletService::ClaimGift(const ProcedureCall& call, AnswerFn answer) {
  // Text matches keys by exact spelling, and this request spells the field ID where WithdrawCancel
  // reads Id.
  auto id = PositiveId(strings::Trim(call.Text("ID")));
  if (!id) return answer(ProcedureAnswer::Refused("Choose a gift."));
  s_.OnDatabase(
      [user = call.user_id, id = *id, now = s_.now(), wallet = s_.settings.wallet](Sql& sql) {
        WalletStore store(sql);
        // The cost and name come from the stored gift; the request supplies the id alone and
        // cannot set its own price.
        auto gift = store.GiftById(id);
        if (!gift) return StoreFailed(gift.error());
        if (!*gift) return ProcedureAnswer::Refused("This gift is not offered any more.");
        auto kyc = sql.Query("SELECT status, address FROM kyc WHERE user_id = ?", {user});
        if (!kyc) return StoreFailed(kyc.error());
        // No KYC row counts as not approved. This test must come before the row's address is read
        // below, since front() needs a row.
        if (kyc->empty() || !strings::EqualsIgnoreCase(kyc->front().Text(0), "APPROVED"))
          return ProcedureAnswer::Refused("Your KYC documents must be approved before you claim a gift.");
        // A gift is recorded as a withdrawal of its cost, with method GIFT and the KYC address for
        // delivery. No fee is set, so the default stands.
        Withdrawal w;
        w.user_id = user;
        w.method = "GIFT";
        w.amount = (*gift)->cost;
        w.name = (*gift)->name;
        w.pic = (*gift)->pic;
        w.shipping = kyc->front().Text(1);
        auto made = store.RequestWithdrawal(w, "Gift claimed", now);
        if (!made) return StoreFailed(made.error());
        // No id means that the winnings do not cover the cost; the balance is read just to name
        // the sum available.
        if (!*made) {
          auto balance = store.BalanceOf(user);
          if (!balance) return StoreFailed(balance.error());
          return ProcedureAnswer::Refused("Gifts are paid from your winnings: Rs. " +
                                          FormatRupees(balance->winnings) + " available.");
        }
        return BalanceAnswer(store, user, wallet, "Gift claimed. We will contact you about the delivery.");
      },
      std::move(answer));
}

void WalletService::KycData(const ProcedureCall& call, AnswerFn answer) {
  s_.OnDatabase(
      [user = call.user_id, base = public_base_](Sql& sql) {
        auto kyc = sql.Query("SELECT name, address, status FROM kyc WHERE user_id = ?", {user});
        if (!kyc) return StoreFailed(kyc.error());
        // A user who has sent nothing gets the same fields as others, with nulls and an empty
        // status, not a refusal.
        if (kyc->empty())
          return ProcedureAnswer::Ok({{"UserId", user},
                                      {"Name", nullptr},
                                      {"Address", nullptr},
                                      {"PanCard", nullptr},
                                      {"AdhaarCardFront", nullptr},
                                      {"AdhaarCardBack", nullptr},
                                      {"KycStatus", ""}});
        // The order matters: the loop below overwrites, so with two uploads of one kind the one
        // with the higher id is shown.
        auto files = sql.Query(
            "SELECT kind, file_name FROM uploads WHERE user_id = ? AND kind IN ('kyc-pan', 'kyc-front', "
            "'kyc-back') ORDER BY id",
            {user});
        if (!files) return StoreFailed(files.error());
        std::string pan, front, back;
        for (const SqlRow& f : *files) {
          // The query admits three kinds, so the last branch can only be 'kyc-back'. A kind
          // without an upload stays empty and is sent as null.
          const std::string kind = f.Text(0), address = base + "/uploads/" + f.Text(1);
          (kind == "kyc-pan" ? pan : kind == "kyc-front" ? front : back) = address;
        }
        const SqlRow& k = kyc->front();
        return ProcedureAnswer::Ok({{"UserId", user},
                                    {"Name", k.Text(0)},
                                    {"Address", k.Text(1)},
                                    {"PanCard", NullableString(pan)},
                                    {"AdhaarCardFront", NullableString(front)},
                                    {"AdhaarCardBack", NullableString(back)},
                                    {"KycStatus", k.Text(2)}});
      },
      std::move(answer));
}

}  // namespace ludo::server
