// Operators' wallet verbs: credits and debits, KYC decisions, withdrawal decisions, coin plans and
// gifts. Every input is checked before the one transaction that makes the change.
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/admin/AdminCommand.h"
#include "server/services/Money.h"
#include "server/services/WalletStore.h"

namespace ludo::server::admin {
namespace {

using nlohmann::json;

// Gives kFailed for errors of the database or the store, as against kBadInput for words the
// operator can correct.
int StoreFailed(AdminContext& context, const Error& error) {
  context.err << "ludo-server admin: " << error.message << '\n';
  return kFailed;
}

// Plain words and "--name value" options, each option at most once.
struct Words {
  std::vector<std::string> plain;
  std::map<std::string, std::string> options;
};

// Sorts the words into plain ones, kept in their order, and options with their values. On a bad
// option it writes the message itself and returns nothing, so the caller just returns kBadInput.
std::optional<Words> Split(AdminContext& context, const std::vector<std::string>& words,
                           const std::vector<std::string>& known) {
  Words split;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Two dashes make an option and one does not, so "-12.50" stays a plain word and can be the
    // amount of a debit.
    if (words[i].rfind("--", 0) != 0) {
      split.plain.push_back(words[i]);
      continue;
    }
    // Refuses an unknown option, one with no word after it, and one given twice; a repeat would
    // otherwise silently replace the first value.
    if (std::find(known.begin(), known.end(), words[i]) == known.end() || i + 1 >= words.size() ||
        split.options.count(words[i])) {
      BadInput(context, "unexpected or incomplete option " + words[i]);
      return std::nullopt;
    }
    // The next word is the value whatever it looks like, so it is stepped over and not read as an
    // option itself.
    split.options[words[i]] = words[i + 1];
    ++i;
  }
  return split;
}

// `max` counts bytes, so an accented letter in UTF-8 uses two. Empty text is refused, and Credit
// relies on that to make its note required.
bool PlainText(const std::string& text, std::size_t max) {
  if (text.empty() || text.size() > max) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// An error means the query failed and false means no such account, so a caller has to test both
// layers.
Result<bool> AccountExists(Sql& sql, const std::string& user) {
  auto rows = sql.Query("SELECT 1 FROM accounts WHERE user_id = ?", {user});
  if (!rows) return rows.error();
  return !rows->empty();
}

// Amounts go out as formatted strings and not as numbers, so a JSON reader gets the digits of the
// plain output with no floating-point rounding.
json BalanceJson(const Balance& b) {
  return {{"deposit", FormatRupees(b.deposit)},
          {"winnings", FormatRupees(b.winnings)},
          {"bonus", FormatRupees(b.bonus)},
          {"total", FormatRupees(b.total())}};
}

// The checks run from the words alone to the database: option syntax, number of words, amount,
// pot, note, then the account. Apply comes last, so a refusal up to there leaves the balance as it
// was.
int Credit(AdminContext& context, const std::vector<std::string>& words) {
  auto split = Split(context, words, {"--pot", "--note"});
  if (!split) return kBadInput;
  if (split->plain.size() != 2)
    return BadInput(context, "usage: credit ID AMOUNT --pot deposit|winnings|bonus --note TEXT");
  const std::string& user = split->plain[0];
  // The sign chooses the direction: 50 adds to the pot, -12.50 takes from it. Zero would do
  // neither and is refused.
  auto amount = ParseRupees(split->plain[1], true);
  if (!amount || *amount == 0)
    return BadInput(context, "AMOUNT is rupees with at most two places, e.g. 50 or -12.50 (not 0)");
  auto pot = PotFromName(split->options.count("--pot") ? split->options["--pot"] : "");
  if (!pot) return BadInput(context, "--pot is deposit, winnings or bonus");
  // A missing --note becomes an empty string, which PlainText refuses, so one message covers both
  // a missing note and an unfit one.
  const std::string note = split->options.count("--note") ? split->options["--note"] : "";
  if (!PlainText(note, 200))
    return BadInput(context, "--note TEXT is required (one line, at most 200 characters)");
  auto exists = AccountExists(context.sql, user);
  if (!exists) return StoreFailed(context, exists.error());
  if (!*exists) return BadInput(context, "no account " + user);
  // The result has two layers: an error is a failed store, and an empty value is reported as a pot
  // that cannot cover the debit. The fixed text follows the sign of the amount, and the operator's
  // note goes along with it.
  auto after = WalletStore(context.sql)
                   .Apply({user, *pot, *amount, *amount > 0 ? "Credit by support" : "Debit by support", note},
                          context.now());
  if (!after) return StoreFailed(context, after.error());
  if (!*after)
    return BadInput(context,
                    std::string("the ") + PotName(*pot) + " pot of " + user + " holds less than that");
  if (context.json) {
    context.out << json{{"user", user},
                        {"pot", PotName(*pot)},
                        {"amount", FormatRupees(*amount)},
                        {"balance", BalanceJson(**after)}}
                       .dump()
                << '\n';
  } else {
    // The wording carries the direction, so a debit's amount is negated before it is printed:
    // -12.50 appears as a positive amount after "debited".
    context.out << (*amount > 0 ? "credited Rs. " : "debited Rs. ")
                << FormatRupees(*amount > 0 ? *amount : -*amount) << (*amount > 0 ? " to the " : " from the ")
                << PotName(*pot) << " pot of " << user << "; balance: deposit "
                << FormatRupees((*after)->deposit) << ", winnings " << FormatRupees((*after)->winnings)
                << ", bonus " << FormatRupees((*after)->bonus) << '\n';
  }
  return kDone;
}

int KycList(AdminContext& context, const std::vector<std::string>& words) {
  if (!words.empty()) return BadInput(context, "usage: kyc list");
  // Oldest change first; user_id settles equal times, so those rows do not swap places between
  // runs.
  auto rows =
      context.sql.Query("SELECT user_id, name, status, updated_at FROM kyc ORDER BY updated_at, user_id");
  if (!rows) return StoreFailed(context, rows.error());
  json list = json::array();
  // The plain columns are user, status, name, so the name comes last although the query has it
  // second.
  for (const SqlRow& r : *rows) {
    if (context.json)
      list.push_back(
          {{"user", r.Text(0)}, {"name", r.Text(1)}, {"status", r.Text(2)}, {"updated_at", r.Int(3)}});
    else
      context.out << r.Text(0) << '\t' << r.Text(2) << '\t' << r.Text(1) << '\n';
  }
  if (context.json) context.out << list.dump() << '\n';
  return kDone;
}

// Builds the handler for one decision, so approve and reject share their code. `status` is
// captured by value because the handler runs after this call has returned.
std::function<int(AdminContext&, const std::vector<std::string>&)> KycDecision(std::string status) {
  return [status](AdminContext& context, const std::vector<std::string>& words) {
    if (words.size() != 1) return BadInput(context, "usage: kyc approve|reject ID");
    auto found = WalletStore(context.sql).SetKycStatus(words[0], status, context.now());
    if (!found) return StoreFailed(context, found.error());
    if (!*found) return BadInput(context, "no KYC documents from " + words[0]);
    if (context.json)
      context.out << json{{"user", words[0]}, {"status", status}}.dump() << '\n';
    else
      context.out << "KYC of " << words[0] << ": " << status << '\n';
    return kDone;
  };
}

json WithdrawalJson(const Withdrawal& w) {
  return {{"id", w.id},
          {"user", w.user_id},
          {"method", w.method},
          {"amount", FormatRupees(w.amount)},
          {"fee", FormatRupees(w.fee)},
          {"name", w.name},
          {"destination", w.destination},
          {"shipping", w.shipping},
          {"status", w.status},
          {"requested_at", w.requested_at}};
}

int Withdrawals(AdminContext& context, const std::vector<std::string>& words) {
  if (!words.empty()) return BadInput(context, "usage: withdrawals");
  // Asks for pending ones alone, the state that the decision verbs look for; the ids printed here
  // are the ones that withdrawal approve and reject take.
  auto list = WalletStore(context.sql).WithdrawalsWithStatus(kPending, 1000);
  if (!list) return StoreFailed(context, list.error());
  json out = json::array();
  for (const Withdrawal& w : *list) {
    if (context.json)
      out.push_back(WithdrawalJson(w));
    else
      context.out << w.id << '\t' << w.user_id << '\t' << w.method << "\tRs. " << FormatRupees(w.amount)
                  << " (fee " << FormatRupees(w.fee) << ")\t"
                  << (w.method == "GIFT" ? w.name + " to " + w.shipping : w.destination) << '\n';
  }
  if (context.json) context.out << out.dump() << '\n';
  return kDone;
}

// Built like KycDecision, with the status captured by value. The status also picks the ending of
// the plain answer, since a rejection reports the returned amount.
std::function<int(AdminContext&, const std::vector<std::string>&)> WithdrawalDecision(std::string status) {
  return [status](AdminContext& context, const std::vector<std::string>& words) {
    if (words.size() != 1) return BadInput(context, "usage: withdrawal approve|reject ID");
    const std::string& text = words[0];
    // At most 18 digits, so std::stoll cannot go out of range below; a sign or a space fails the
    // digit test.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
      return BadInput(context, "ID is the number of a withdrawal (see: withdrawals)");
    // An empty value back is reported as no pending withdrawal, with kBadInput, while an error
    // from the store gives kFailed.
    auto decided =
        WalletStore(context.sql).Decide(std::stoll(text), "", status, status + " by support", context.now());
    if (!decided) return StoreFailed(context, decided.error());
    if (!*decided) return BadInput(context, "no pending withdrawal " + text);
    if (context.json)
      context.out << WithdrawalJson(**decided).dump() << '\n';
    else
      context.out << "withdrawal " << text << ": " << status
                  << (status == kRejected
                          ? ", Rs. " + FormatRupees((*decided)->amount) + " returned to the winnings"
                          : "")
                  << '\n';
    return kDone;
  };
}

int PlanAdd(AdminContext& context, const std::vector<std::string>& words) {
  if (words.size() != 3) return BadInput(context, "usage: plan add NAME PRICE COINS");
  auto price = ParseRupees(words[1]);
  // Coins go through the same parser as rupees, so 99.50 is a valid number of coins and both
  // amounts are held in the same unit.
  auto coins = ParseRupees(words[2]);
  if (!PlainText(words[0], 60)) return BadInput(context, "NAME is one line of at most 60 characters");
  if (!price || *price <= 0) return BadInput(context, "PRICE is rupees above 0 with at most two places");
  if (!coins || *coins <= 0) return BadInput(context, "COINS is an amount above 0 with at most two places");
  auto id = WalletStore(context.sql).AddPlan({0, words[0], *price, *coins, ""}, context.now());
  if (!id) return StoreFailed(context, id.error());
  if (context.json)
    context.out << json{{"id", *id},
                        {"name", words[0]},
                        {"price", FormatRupees(*price)},
                        {"coins", FormatRupees(*coins)}}
                       .dump()
                << '\n';
  else
    context.out << "plan " << *id << ": " << words[0] << ", " << FormatRupees(*coins) << " coins for Rs. "
                << FormatRupees(*price) << '\n';
  return kDone;
}

int GiftAdd(AdminContext& context, const std::vector<std::string>& words) {
  if (words.size() != 3) return BadInput(context, "usage: gift add NAME COST PIC");
  // Parsed amounts count in hundredths, so the test for whole coins below is a remainder of 100:
  // "25" gives 2500 and passes, while "25.50" gives 2550, leaves 50 and is refused.
  auto cost = ParseRupees(words[1]);
  if (!PlainText(words[0], 60)) return BadInput(context, "NAME is one line of at most 60 characters");
  // The game reads a gift's cost as a whole number of coins.
  if (!cost || *cost <= 0 || *cost % 100 != 0)
    return BadInput(context, "COST is a whole number of coins above 0");
  // PlainText lets a space through, so it is looked for separately.
  if (!PlainText(words[2], 500) || words[2].find(' ') != std::string::npos)
    return BadInput(context, "PIC is a picture address or a built-in picture name, without spaces");
  auto id = WalletStore(context.sql).AddGift({0, words[0], *cost, words[2]}, context.now());
  if (!id) return StoreFailed(context, id.error());
  if (context.json)
    context.out
        << json{{"id", *id}, {"name", words[0]}, {"cost", FormatRupees(*cost)}, {"pic", words[2]}}.dump()
        << '\n';
  else
    context.out << "gift " << *id << ": " << words[0] << " for " << FormatRupees(*cost) << '\n';
  return kDone;
}

}  // namespace

// The decision handlers are made here, one for each status. FindVerb compares whole words, so
// "withdrawals" and "withdrawal approve" cannot be taken for each other although their first words
// differ by one letter.
std::vector<Verb> WalletVerbs() {
  return {
      {"credit", "credit ID AMOUNT --pot deposit|winnings|bonus --note TEXT  (a negative AMOUNT debits)",
       Credit},
      {"kyc list", "kyc list", KycList},
      {"kyc approve", "kyc approve ID", KycDecision("APPROVED")},
      {"kyc reject", "kyc reject ID", KycDecision("REJECTED")},
      {"withdrawals", "withdrawals  (the pending ones)", Withdrawals},
      {"withdrawal approve", "withdrawal approve ID", WithdrawalDecision(kApproved)},
      {"withdrawal reject", "withdrawal reject ID  (returns the held amount)", WithdrawalDecision(kRejected)},
      {"plan add", "plan add NAME PRICE COINS", PlanAdd},
      {"gift add", "gift add NAME COST PIC", GiftAdd},
  };
}

}  // namespace ludo::server::admin
