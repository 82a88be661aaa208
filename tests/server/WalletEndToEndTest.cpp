// The wallet through real hub connections against a real server: balance, history, withdrawals
// with their codes, the shop and its sandbox payment page, KYC and gifts, the operators' verbs,
// and the rules that keep one player's money out of another's reach.
#include <atomic>
#include <regex>

#include "WalletSupport.h"
#include "base/Strings.h"
#include "server/services/WalletService.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

// Runs a real server on a test data directory and drives it from three sides: players talk over
// hub connections, operators change the same store through Admin runs, and LedgerRows counts rows
// straight from the database. A test usually joins players, credits their pots, sends requests and
// then compares balances. Because Admin and LedgerRows work on the files under data(), their
// results and the server's answers must agree on one shared store. Subclasses change the server's
// settings, which have to be in place before the fixture starts it.
class WalletFixture : public ServerFixture {
 protected:
  void Configure(server::ServerOptions& options) override { options.settings.cash_features = cash_features_; }
  std::filesystem::path data() const { return dir_.path() / "data"; }

  // A player registered as the game registers one; the connection speaks for it.
  Player Join(const std::string& name, const std::string& mobile, const std::string& kyc = {}) {
    // Registration runs on the player's own connection, so later calls through p.client come from
    // the connection that registered this user. The KYC record is written to the store directly
    // and after registration, since it needs the new user id; with an empty `kyc` the player has
    // no record at all.
    Player p;
    p.client = ConnectedClient();
    const TestUser user = Register(*p.client, name, mobile);
    p.user_id = user.user_id;
    p.mobile = mobile;
    p.guid = user.guid;
    if (!kyc.empty()) StoreKyc(data(), p.user_id, kyc);
    return p;
  }
  // The amount is text in rupees and may be negative, which takes money out of the pot. An ASSERT
  // in a helper leaves just the helper, so a failed credit marks the test as failed but the test
  // body goes on.
  void Credit(const std::string& user, const std::string& amount, const std::string& pot) {
    auto run = Admin(data(), {"credit", user, amount, "--pot", pot, "--note", "test money"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  json Balance(Player& p) {
    return Ask(*p.client, "getusercoinbalance", {{"UserId", p.user_id}, {"Guid", p.guid}});
  }
  // The answer does not carry the code, so it is picked up from what was sent to the player's
  // mobile. Each call asks for a new code and counts against the ration of three in fifteen
  // minutes; a test that needs more must move the clock.
  std::string WithdrawCode(Player& p) {
    auto answer = Ask(*p.client, "getwithdrawotp", {{"UserId", p.user_id}});
    EXPECT_EQ(answer["Status"], true) << answer.dump();
    return LastCode(p.mobile, "withdraw-otp");
  }
  // A request that is valid as it stands, given enough winnings and a live code. The fields of the
  // other methods are present as nulls, so a test can switch to PAYTM or BANK by overwriting just
  // the keys that method needs.
  static json UpiWithdrawal(const Player& p, const std::string& amount, const std::string& code) {
    return {{"UserId", p.user_id},
            {"Type", "UPI"},
            {"PaytmNo", nullptr},
            {"Upi", "player@okbank"},
            {"AccountHolderName", nullptr},
            {"AccountNumber", nullptr},
            {"IfscCode", nullptr},
            {"Amount", amount},
            {"Otp", code}};
  }
  // Counts the rows of all players through a connection of its own, beside the running server.
  // Equal counts before and after a group of refused calls show that none of them moved money.
  std::int64_t LedgerRows() {
    auto db = server::Database::Open(data() / "ludo-server.db");
    auto rows = (*db)->Query("SELECT COUNT(*) FROM ledger");
    return rows->front().Int(0);
  }

  // Read by Configure while the server is being set up; changing it in a test body has no effect
  // on the server already running.
  bool cash_features_ = true;
};

using WalletEndToEnd = WalletFixture;

class WalletWithoutCash : public WalletFixture {
 protected:
  // Set in the constructor because gtest calls SetUp after construction, and in its body because a
  // base class member cannot be named in a derived initializer list.
  WalletWithoutCash() { cash_features_ = false; }
};

TEST_F(WalletWithoutCash, CashProceduresAreRefusedAndTheBalanceStillAnswers) {
  // With approved KYC, a refusal of the gift call cannot be put down to a missing KYC record.
  Player alice = Join("alice", "9000000001", "APPROVED");
  for (const char* method : {"getwithdrawotp", "withdrawamount", "withdrawallist", "withdrawcancel",
                             "shopplanlist", "giftlist", "withdrawalrequest", "getkycdata"}) {
    SCOPED_TRACE(method);
    // One set of arguments serves all the methods: withdrawcancel reads "Id" while
    // withdrawalrequest reads "ID", so both spellings are sent.
    json answer = Ask(*alice.client, method, {{"UserId", alice.user_id}, {"Id", "1"}, {"ID", "1"}});
    EXPECT_EQ(answer["Status"], false);
    EXPECT_EQ(answer["Message"], server::kCashFeaturesOff);
  }
  // Reading the balance and the history moves no money, so both stay available with the cash
  // features off.
  EXPECT_EQ(Balance(alice)["Status"], true);
  EXPECT_EQ(Ask(*alice.client, "gettranshistory", {{"UserId", alice.user_id}, {"PageNo", "1"}})["Status"],
            true);
  int status = 0;
  // The path has the form of a real order, 32 hexadecimal digits. With cash features on, an
  // unknown order of this form gets a page with status 200, so the 404 here shows that the payment
  // page itself is switched off.
  HubTestClient::HttpGet(port_, "/pay/" + std::string(32, 'a'), &status).value();
  EXPECT_EQ(status, 404);
}

class WalletWithWelcomeCoins : public WalletFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    // The base version must still run, or cash_features_ would not reach the options.
    WalletFixture::Configure(options);
    options.settings.accounts.welcome_coins = 100;
  }
};

TEST_F(WalletWithWelcomeCoins, ANewAccountStartsWithItsWelcomeCoinsInTheBonusPotAndTheLedger) {
  Player alice = Join("alice", "9000000001");
  const json balance = Balance(alice);
  const json& b = balance["Data"];
  EXPECT_DOUBLE_EQ(b["Coins"].get<double>(), 100.0);
  EXPECT_DOUBLE_EQ(b["BonusCoin"].get<double>(), 100.0);
  // One row means the welcome coins were booked as a ledger entry and not just written into the
  // balance, and that registration booked nothing else.
  EXPECT_EQ(LedgerRows(), 1);
}

TEST_F(WalletEndToEnd, BalanceHasThePotsLimitsFeesAndHistoryPagesNewestFirst) {
  Player alice = Join("alice", "9000000001");
  // The bonus pot ends at 20.5 - 0.5 = 20, so the total is 500 + 20 = 520. The negative credit is
  // a ledger row of its own, which makes three rows so far.
  Credit(alice.user_id, "500", "winnings");
  Credit(alice.user_id, "20.5", "bonus");
  Credit(alice.user_id, "-0.5", "bonus");
  json balance = Balance(alice);
  ASSERT_EQ(balance["Status"], true) << balance.dump();
  const json& b = balance["Data"];
  EXPECT_EQ(b["UserId"], alice.user_id);
  EXPECT_DOUBLE_EQ(b["Coins"].get<double>(), 520.0);
  EXPECT_DOUBLE_EQ(b["WinCoin"].get<double>(), 500.0);
  EXPECT_DOUBLE_EQ(b["BonusCoin"].get<double>(), 20.0);
  EXPECT_DOUBLE_EQ(b["DepositeCoin"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(b["MinWithdraw"].get<double>(), 100.0);
  EXPECT_DOUBLE_EQ(b["MaxWithdraw"].get<double>(), 10000.0);
  EXPECT_DOUBLE_EQ(b["WithdrawChargePaytm"].get<double>(), 2.0);
  EXPECT_EQ(b["IsPaytmFixed"], false);
  EXPECT_DOUBLE_EQ(b["WithdrawChargeBank"].get<double>(), 10.0);
  EXPECT_EQ(b["IsBankFixed"], true);
  // No withdrawal has been made yet, so there are no payout details to offer; a UPI withdrawal
  // fills this in.
  EXPECT_TRUE(b["AccountDetail"]["Upi"].is_null());

  // Ten more rows make 13, which at ten to a page gives two pages of 10 and 3. The total grows
  // from 520 to 530, the closing balance expected in the newest row.
  for (int i = 0; i < 10; ++i) Credit(alice.user_id, "1", "deposit");
  json first = Ask(*alice.client, "gettranshistory", {{"UserId", alice.user_id}, {"PageNo", "1"}});
  ASSERT_EQ(first["Status"], true) << first.dump();
  EXPECT_EQ(first["Data"]["TotalPage"], 2);
  EXPECT_EQ(first["Data"]["PageSize"], 10);
  ASSERT_EQ(first["Data"]["List"].size(), 10u);
  json second = Ask(*alice.client, "gettranshistory", {{"UserId", alice.user_id}, {"PageNo", "2"}});
  ASSERT_EQ(second["Data"]["List"].size(), 3u);
  // Newest first, and each row opens with the balance the next older row closed with.
  json rows = first["Data"]["List"];
  // Joining the pages first lets the chain check below cross the page boundary, where a row left
  // out or repeated would break the match between the opening and closing balances.
  for (const json& row : second["Data"]["List"]) rows.push_back(row);
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_DOUBLE_EQ(rows[i]["OpBal"].get<double>(), rows[i + 1]["ClBal"].get<double>());
    EXPECT_DOUBLE_EQ(rows[i]["ClBal"].get<double>() - rows[i]["OpBal"].get<double>(),
                     rows[i]["Bal"].get<double>());
  }
  EXPECT_DOUBLE_EQ(rows.front()["ClBal"].get<double>(), 530.0);
  // The last row is the oldest, the credit of 500 to an empty wallet, so it opens at 0.
  EXPECT_DOUBLE_EQ(rows.back()["Bal"].get<double>(), 500.0);
  EXPECT_DOUBLE_EQ(rows.back()["OpBal"].get<double>(), 0.0);
  EXPECT_EQ(rows.back()["Title"], "Credit by support");
  EXPECT_GE(rows.back()["Date"].get<std::string>().size(), 20u);
  // A page number that is not a number is refused instead of being read as the first page.
  EXPECT_EQ(Ask(*alice.client, "gettranshistory", {{"UserId", alice.user_id}, {"PageNo", "x"}})["Status"],
            false);
}

TEST_F(WalletEndToEnd, AWithdrawalHoldsWinningsUntilCancelledAndItsCodeWorksOnce) {
  Player alice = Join("alice", "9000000001");
  Credit(alice.user_id, "1000", "winnings");
  Credit(alice.user_id, "300", "deposit");
  auto code_answer = Ask(*alice.client, "getwithdrawotp", {{"UserId", alice.user_id}});
  ASSERT_EQ(code_answer["Status"], true) << code_answer.dump();
  // The code must not come back over the connection that asked for it, since it is meant to prove
  // that the player holds the phone. The answer leaves it blank and shows just the last four
  // digits of the mobile number.
  EXPECT_EQ(code_answer["Data"]["Otp"], "");
  EXPECT_EQ(code_answer["Data"]["MobileNo"], "******0001");
  const std::string code = LastCode(alice.mobile, "withdraw-otp");
  ASSERT_EQ(code.size(), 4u);

  json done = Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "500", code));
  ASSERT_EQ(done["Status"], true) << done.dump();
  // Coins is the total over the pots: 1000 + 300 - 500 = 800. The deposit of 300 is untouched, as
  // the WinCoin check below confirms with 1000 - 500 = 500.
  EXPECT_EQ(done["Data"]["Coins"], 800);
  // 100 meets the minimum and the 500 left in winnings covers it, so the spent code is what
  // refuses this request.
  json again = Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "100", code));
  EXPECT_EQ(again["Status"], false);

  json balance = Balance(alice)["Data"];
  EXPECT_DOUBLE_EQ(balance["WinCoin"].get<double>(), 500.0);
  EXPECT_EQ(balance["AccountDetail"]["Upi"], "player@okbank");

  json list = Ask(*alice.client, "withdrawallist", {{"UserId", alice.user_id}});
  ASSERT_EQ(list["Data"].size(), 1u);
  const json& request = list["Data"][0];
  EXPECT_EQ(request["Action"], "Pending");
  EXPECT_EQ(request["TxnType"], "UPI");
  EXPECT_EQ(request["Cost"], "500");
  EXPECT_TRUE(request["ApprvdOn"].is_null());

  // Cancelling gives the held 500 back to the winnings, from 500 to 1000. The second cancel of the
  // same request must fail, or the same money would be returned twice.
  json cancelled = Ask(*alice.client, "withdrawcancel",
                       {{"UserId", alice.user_id}, {"Id", std::to_string(request["Id"].get<int>())}});
  ASSERT_EQ(cancelled["Status"], true) << cancelled.dump();
  EXPECT_EQ(cancelled["Data"]["Action"], "Cancelled");
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["WinCoin"].get<double>(), 1000.0);
  EXPECT_EQ(Ask(*alice.client, "withdrawcancel",
                {{"UserId", alice.user_id}, {"Id", std::to_string(request["Id"].get<int>())}})["Status"],
            false);
}

TEST_F(WalletEndToEnd, WithdrawalRequestsAreCheckedBeforeAnythingChanges) {
  Player alice = Join("alice", "9000000001");
  // The deposit is far larger than the winnings so that a check against the total would show: 151
  // is refused although the wallet holds 5150.
  Credit(alice.user_id, "150", "winnings");
  Credit(alice.user_id, "5000", "deposit");
  struct Case {
    const char* what;
    json change;
    const char* message_part;
  };
  // Each case overrides fields of a good request for 120, and the expected part of the message
  // names the rule that refused it. The order of the checks matters for 10000.01: it also exceeds
  // the winnings, yet the answer must speak of the largest amount.
  const Case cases[] = {
      {"no method", {{"Type", "CASH"}}, "Paytm, UPI"},
      {"below the minimum", {{"Amount", "99.99"}}, "smallest"},
      {"above the maximum", {{"Amount", "10000.01"}}, "largest"},
      {"three places", {{"Amount", "100.001"}}, "rupees"},
      {"more than the winnings", {{"Amount", "151"}}, "winnings"},
      {"bad UPI", {{"Upi", "no-at-sign"}}, "UPI"},
      {"short Paytm number", {{"Type", "PAYTM"}, {"PaytmNo", "12345"}}, "10 digits"},
      {"bad IFSC",
       {{"Type", "BANK"}, {"AccountHolderName", "A"}, {"AccountNumber", "1234567"}, {"IfscCode", "XX"}},
       "IFSC"},
      {"no code", {{"Otp", ""}}, "code"},
  };
  // One code is shared by all the cases, so a refusal that used it up would make the good request
  // at the end fail.
  const std::string code = WithdrawCode(alice);
  const auto rows_before = LedgerRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json request = UpiWithdrawal(alice, "120", code);
    // update() replaces the top-level keys given by the case and keeps the others, so the code and
    // the user stay valid unless the case changes them.
    request.update(c.change);
    json answer = Ask(*alice.client, "withdrawamount", request);
    EXPECT_EQ(answer["Status"], false);
    EXPECT_NE(answer["Message"].get<std::string>().find(c.message_part), std::string::npos)
        << answer["Message"];
  }
  EXPECT_EQ(LedgerRows(), rows_before);
  // The code was never spent by a refused request: it still works.
  EXPECT_EQ(Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "150", code))["Status"], true);
  // The accepted request was for 150, exactly the winnings, so the limit is inclusive and the pot
  // may reach zero.
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["WinCoin"].get<double>(), 0.0);
}

TEST_F(WalletEndToEnd, CodesExpireRunOutOfTriesAndAreRationed) {
  Player alice = Join("alice", "9000000001");
  Credit(alice.user_id, "1000", "winnings");
  // Five wrong tries spoil the code, even for the right digits afterwards.
  std::string code = WithdrawCode(alice);
  // Chosen to differ from the real code even when that code happens to be 0000. A clash would turn
  // a wrong try into a successful withdrawal.
  const std::string wrong = code == "0000" ? "1111" : "0000";
  // Four tries get the plain message and the fifth, below, gets the one that says the code is
  // spoiled.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "100", wrong))["Message"],
              "The code is not right.");
  EXPECT_EQ(Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "100", wrong))["Message"],
            "Too many wrong tries. Ask for a new code.");
  EXPECT_EQ(Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "100", code))["Status"], false);
  // A code lives five minutes.
  code = WithdrawCode(alice);
  // Moves the test's clock instead of waiting. The code is exactly 300 seconds old here and
  // already refused, so the last usable moment lies before the five minutes are full.
  wall_clock_ += 5 * 60;
  EXPECT_EQ(Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "100", code))["Status"], false);
  // Three codes in fifteen minutes; the fourth waits for the next window.
  code = WithdrawCode(alice);
  // The codes before this were asked for at 0, 0 and 300 seconds on the test's clock, all inside
  // one window. Spoiled and expired codes still count against the ration.
  EXPECT_EQ(Ask(*alice.client, "getwithdrawotp", {{"UserId", alice.user_id}})["Status"], false);
  // The clock now stands at 1200 seconds, so even the code asked for at 300 is fifteen minutes old
  // and a new one is granted.
  wall_clock_ += 15 * 60;
  EXPECT_FALSE(WithdrawCode(alice).empty());
  // The tries with wrong, spoiled and expired codes took nothing from the winnings.
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["WinCoin"].get<double>(), 1000.0);
}

TEST_F(WalletEndToEnd, OnePlayerCannotReachAnothersMoney) {
  Player alice = Join("alice", "9000000001");
  Player bob = Join("bob", "9000000002");
  Credit(alice.user_id, "1000", "winnings");
  // The WithdrawCode argument is evaluated before the outer call is sent, so the code exists by
  // the time the request uses it. The hold leaves 1000 - 400 = 600.
  ASSERT_EQ(Ask(*alice.client, "withdrawamount", UpiWithdrawal(alice, "400", WithdrawCode(alice)))["Status"],
            true);
  const int alices_request =
      Ask(*alice.client, "withdrawallist", {{"UserId", alice.user_id}})["Data"][0]["Id"];

  struct Case {
    const char* what;
    const char* method;
    json data;
  };
  // Two rules are tested. Most cases name Alice over Bob's connection, which must fail because the
  // connection decides who is speaking. The first cancel names Bob truthfully but gives Alice's
  // request id, so there the owner of the request has to be checked as well.
  const Case cases[] = {
      {"read her balance", "getusercoinbalance", {{"UserId", alice.user_id}}},
      {"read her history", "gettranshistory", {{"UserId", alice.user_id}, {"PageNo", "1"}}},
      {"read her withdrawals", "withdrawallist", {{"UserId", alice.user_id}}},
      {"withdraw from her winnings", "withdrawamount", UpiWithdrawal(alice, "100", "1234")},
      {"cancel her request as himself",
       "withdrawcancel",
       {{"UserId", bob.user_id}, {"Id", std::to_string(alices_request)}}},
      {"cancel her request in her name",
       "withdrawcancel",
       {{"UserId", alice.user_id}, {"Id", std::to_string(alices_request)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json answer = Ask(*bob.client, c.method, c.data);
    EXPECT_EQ(answer["Status"], false) << answer.dump();
  }
  EXPECT_EQ(Ask(*alice.client, "withdrawallist", {{"UserId", alice.user_id}})["Data"][0]["Action"],
            "Pending");
  // Still 600: the attempt to withdraw took nothing, and the attempts to cancel gave nothing back.
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["WinCoin"].get<double>(), 600.0);
  // Bob's own view holds none of Alice's rows.
  EXPECT_TRUE(Ask(*bob.client, "withdrawallist", {{"UserId", bob.user_id}})["Data"].empty());
  EXPECT_TRUE(Ask(*bob.client, "gettranshistory", {{"UserId", bob.user_id}})["Data"]["List"].empty());
}

TEST_F(WalletEndToEnd, TwoRequestsForTheWholeWinningsAtOnceLeaveExactlyOne) {
  Player alice = Join("alice", "9000000001", "APPROVED");
  Credit(alice.user_id, "500", "winnings");
  ASSERT_EQ(Admin(data(), {"gift", "add", "Headphones", "500", "https://img.example/h.jpg"}).exit_code, 0);
  // Two gift claims (no code), then two withdrawals with the same code, each pair sent before
  // either answer comes.
  for (int round = 0; round < 2; ++round) {
    // In the first round the winnings alone can stop the second claim, as gifts need no code. In
    // the second round the pair shares both the code and the winnings.
    SCOPED_TRACE(round);
    const std::string code = round == 1 ? WithdrawCode(alice) : "";
    for (int i = 0; i < 2; ++i) {
      if (round == 0)
        SendRpc(*alice.client, "withdrawalrequest", {{"UserId", alice.user_id}, {"ID", "1"}});
      else
        SendRpc(*alice.client, "withdrawamount", UpiWithdrawal(alice, "500", code));
    }
    // Both answers are read before anything else is asked on this connection, or a later call
    // could take one of them for its own. The comparisons add up as 0 or 1, so the order in which
    // the answers arrive does not matter.
    const int accepted =
        (NextAnswer(*alice.client)["Status"] == true) + (NextAnswer(*alice.client)["Status"] == true);
    EXPECT_EQ(accepted, 1);
    EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["WinCoin"].get<double>(), 0.0);
    if (round == 0) {
      // Rejecting request 1, the accepted claim, returns its 500 to the winnings. Without that the
      // second round would start from zero and accept neither withdrawal.
      auto rejected = Admin(data(), {"withdrawal", "reject", "1"});
      ASSERT_EQ(rejected.exit_code, 0) << rejected.err;
    }
  }
  // One request per round: the refused ones left no record, and the rejected gift claim stays in
  // the list.
  EXPECT_EQ(Ask(*alice.client, "withdrawallist", {{"UserId", alice.user_id}})["Data"].size(), 2u);
}

TEST_F(WalletEndToEnd, GiftsNeedApprovedKycAndEnoughWinnings) {
  Player alice = Join("alice", "9000000001", "PENDING");
  // The winnings of 200 lie between the two prices, so the mug at 150 is affordable and the watch
  // at 300 is not, while the deposit of 5000 would cover either.
  Credit(alice.user_id, "200", "winnings");
  Credit(alice.user_id, "5000", "deposit");
  ASSERT_EQ(Admin(data(), {"gift", "add", "Watch", "300", "watch"}).exit_code, 0);
  ASSERT_EQ(Admin(data(), {"gift", "add", "Mug", "150", "mug"}).exit_code, 0);

  json gifts = Ask(*alice.client, "giftlist", json::object());
  ASSERT_EQ(gifts["Data"].size(), 2u);
  EXPECT_EQ(gifts["Data"][0]["Name"], "Mug");
  EXPECT_EQ(gifts["Data"][0]["Cost"], "150");
  // The mug was added second but is listed first, so the ids are taken from the list and not
  // assumed from the order of adding.
  const std::string mug = gifts["Data"][0]["Id"], watch = gifts["Data"][1]["Id"];

  json kyc = Ask(*alice.client, "getkycdata", {{"UserId", alice.user_id}});
  EXPECT_EQ(kyc["Data"]["KycStatus"], "PENDING");
  EXPECT_EQ(kyc["Data"]["Address"], "1 Main Road, Pune");
  EXPECT_NE(Ask(*alice.client, "withdrawalrequest", {{"UserId", alice.user_id}, {"ID", mug}})["Message"]
                .get<std::string>()
                .find("KYC"),
            std::string::npos);

  ASSERT_EQ(Admin(data(), {"kyc", "approve", alice.user_id}).exit_code, 0);
  EXPECT_EQ(Ask(*alice.client, "getkycdata", {{"UserId", alice.user_id}})["Data"]["KycStatus"], "APPROVED");
  // The deposit does not pay for gifts; the winnings do.
  EXPECT_EQ(Ask(*alice.client, "withdrawalrequest", {{"UserId", alice.user_id}, {"ID", watch}})["Status"],
            false);
  json claimed = Ask(*alice.client, "withdrawalrequest", {{"UserId", alice.user_id}, {"ID", mug}});
  ASSERT_EQ(claimed["Status"], true) << claimed.dump();
  // 200 - 150 = 50. The cost is taken when the gift is claimed, and the same 50 after the approval
  // below shows that approving takes nothing more.
  EXPECT_DOUBLE_EQ(claimed["Data"]["WinCoin"].get<double>(), 50.0);
  json list = Ask(*alice.client, "withdrawallist", {{"UserId", alice.user_id}});
  EXPECT_EQ(list["Data"][0]["TxnType"], "GIFT");
  EXPECT_EQ(list["Data"][0]["ShippingDetail"], "1 Main Road, Pune");

  auto approved =
      Admin(data(), {"withdrawal", "approve", std::to_string(list["Data"][0]["Id"].get<int>()), "--json"});
  ASSERT_EQ(approved.exit_code, 0) << approved.err;
  EXPECT_EQ(json::parse(approved.out)["status"], "Approved");
  EXPECT_FALSE(
      Ask(*alice.client, "withdrawallist", {{"UserId", alice.user_id}})["Data"][0]["ApprvdOn"].is_null());
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["WinCoin"].get<double>(), 50.0);
}

// The game shows the coins of the login answer until the next profile refresh: the wallet's.
TEST_F(WalletEndToEnd, ALoginAnswersWithTheWalletBalanceLikeTheProfile) {
  Player alice = Join("alice", "9000000001");
  Credit(alice.user_id, "500", "winnings");
  Credit(alice.user_id, "20.5", "bonus");
  auto again = ConnectedClient();
  // A second connection logs in while the first is still open. The pin has to be the one the
  // player was registered with.
  auto login = Rpc(*again, "loginuser", {{"MobNo", alice.mobile}, {"Pin", "246810"}, {"DeviceId", "d1"},
                                         {"RegisterType", "MOBILE"}});
  ASSERT_TRUE(login.ok()) << login.error().message;
  ASSERT_EQ((*login)["Status"], true) << login->dump();
  EXPECT_DOUBLE_EQ((*login)["Data"]["Coins"].get<double>(), 520.5);
  // Asked on the connection that has just logged in, so the profile and the login answer can be
  // compared for the same user.
  EXPECT_EQ((*login)["Data"]["Coins"],
            Ask(*again, "getprofile", {{"UserId", alice.user_id}})["Data"]["Coins"]);
}

TEST_F(WalletEndToEnd, APlanPaidOnTheSandboxPageCreditsItsCoinsOnce) {
  Player alice = Join("alice", "9000000001");
  Player bob = Join("bob", "9000000002");
  ASSERT_EQ(Admin(data(), {"plan", "add", "Starter <pack>", "99", "110"}).exit_code, 0);
  json plans = Ask(*alice.client, "shopplanlist", {{"UserId", alice.user_id}});
  ASSERT_EQ(plans["Data"].size(), 1u) << plans.dump();
  const json& plan = plans["Data"][0];
  EXPECT_EQ(plan["Price"], "99");
  EXPECT_EQ(plan["Coin"], "110");
  const std::string url = plan["PaymentUrl"];
  std::smatch match;
  // The whole URL must match, and its one group captures the path, because the HTTP helpers take
  // the port and the path apart. The order is named by 32 hexadecimal digits.
  ASSERT_TRUE(std::regex_match(url, match, std::regex("^http://127\\.0\\.0\\.1:[0-9]+(/pay/[0-9a-f]{32})$")))
      << url;
  const std::string path = match[1];
  // The same order while it is open; another player gets an order of their own.
  EXPECT_EQ(Ask(*alice.client, "shopplanlist", {{"UserId", alice.user_id}})["Data"][0]["PaymentUrl"], url);
  EXPECT_NE(Ask(*bob.client, "shopplanlist", {{"UserId", bob.user_id}})["Data"][0]["PaymentUrl"], url);

  const std::string page = HubTestClient::HttpGet(port_, path).value();
  EXPECT_NE(page.find("value=\"pay\""), std::string::npos);
  EXPECT_NE(page.find("value=\"cancel\""), std::string::npos);
  // The plan was named with angle brackets to show that the page escapes text entered by
  // operators.
  EXPECT_NE(page.find("Starter &lt;pack&gt;"), std::string::npos);
  // Paying again is answered as a success each time, as a repeated form post would be, but the
  // deposit below is 110 and not 330. A cancel after payment also reports the payment and takes
  // nothing back.
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(HubTestClient::HttpPost(port_, path, "action=pay").value().find("Payment received"),
              std::string::npos);
  EXPECT_NE(HubTestClient::HttpPost(port_, path, "action=cancel").value().find("Payment received"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["DepositeCoin"].get<double>(), 110.0);
  EXPECT_DOUBLE_EQ(Balance(bob)["Data"]["DepositeCoin"].get<double>(), 0.0);
  // Closing the page refreshes the profile, which brings the new balance.
  EXPECT_DOUBLE_EQ(
      Ask(*alice.client, "getprofile", {{"UserId", alice.user_id}})["Data"]["Coins"].get<double>(), 110.0);

  // A paid order is not offered again; a cancelled one pays nothing.
  const std::string next =
      Ask(*alice.client, "shopplanlist", {{"UserId", alice.user_id}})["Data"][0]["PaymentUrl"];
  ASSERT_NE(next, url);
  const std::string next_path = next.substr(next.find("/pay/"));
  // The opposite order of events: once cancelled, the order stays closed, so the later payment is
  // not accepted and the deposit remains at 110.
  EXPECT_NE(HubTestClient::HttpPost(port_, next_path, "action=cancel").value().find("cancelled"),
            std::string::npos);
  EXPECT_EQ(HubTestClient::HttpPost(port_, next_path, "action=pay").value().find("Payment received"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(Balance(alice)["Data"]["DepositeCoin"].get<double>(), 110.0);

  int status = 0;
  // An unknown order of the right form reaches the payment page, which answers 200 with a message.
  // A path that is not of that form, as in the last request, gets a 404.
  HubTestClient::HttpGet(port_, "/pay/" + std::string(32, '0'), &status).value();
  EXPECT_EQ(status, 200);  // the "not found" page
  EXPECT_NE(HubTestClient::HttpGet(port_, "/pay/" + std::string(32, '0')).value().find("does not exist"),
            std::string::npos);
  HubTestClient::HttpGet(port_, "/pay/../ludo-server.db", &status).value();
  EXPECT_EQ(status, 404);
}

TEST_F(WalletEndToEnd, AdminVerbsRefuseBadInputAndChangeNothing) {
  Player alice = Join("alice", "9000000001", "PENDING");
  // The small bonus gives the overdraft case its edge: taking 10.01 from 10 would leave the pot
  // below zero.
  Credit(alice.user_id, "10", "bonus");
  const auto rows_before = LedgerRows();
  // The cases cover amounts with too many places, zero or in exponent form, unknown pots, users
  // and requests, options left out or given twice, and missing words. A gift's price must be in
  // whole rupees, so 2.50 is refused although a credit may have two decimal places.
  const std::vector<std::vector<std::string>> bad = {
      {"credit", alice.user_id, "1.005", "--pot", "bonus", "--note", "n"},
      {"credit", alice.user_id, "1", "--pot", "gold", "--note", "n"},
      {"credit", alice.user_id, "1", "--pot", "bonus"},
      {"credit", alice.user_id, "1", "--note", "n"},
      {"credit", "nobody", "1", "--pot", "bonus", "--note", "n"},
      {"credit", alice.user_id, "-10.01", "--pot", "bonus", "--note", "n"},
      {"credit", alice.user_id, "0", "--pot", "bonus", "--note", "n"},
      {"credit", alice.user_id, "1e3", "--pot", "bonus", "--note", "n"},
      {"credit", alice.user_id, "1", "--pot", "bonus", "--note", "n", "--pot", "deposit"},
      {"kyc", "approve", "nobody"},
      {"kyc", "approve"},
      {"withdrawal", "approve", "x"},
      {"withdrawal", "reject", "99"},
      {"plan", "add", "P", "0", "10"},
      {"plan", "add", "P", "10"},
      {"gift", "add", "G", "-1", "pic"},
      {"gift", "add", "G", "2.50", "pic"},
      {"gift", "add", "G", "1", "a pic"},
  };
  for (const auto& words : bad) {
    SCOPED_TRACE(strings::Join(words, " "));
    auto run = Admin(data(), words);
    // Exit code 2 is shared by mistakes in the command line and by values the store turns down,
    // such as an unknown user or an overdraft.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(LedgerRows(), rows_before);
  // The ledger count does not cover KYC or plans, so both are checked on their own: Alice was not
  // approved and no plan was added.
  EXPECT_EQ(Ask(*alice.client, "getkycdata", {{"UserId", alice.user_id}})["Data"]["KycStatus"], "PENDING");
  EXPECT_TRUE(Ask(*alice.client, "shopplanlist", {{"UserId", alice.user_id}})["Data"].empty());

  // A negative credit is accepted while the pot can cover it: 10 - 2.50 leaves 7.50, printed as
  // text with two places.
  auto credited =
      Admin(data(), {"credit", alice.user_id, "-2.50", "--pot", "bonus", "--note", "correction", "--json"});
  ASSERT_EQ(credited.exit_code, 0) << credited.err;
  EXPECT_EQ(json::parse(credited.out)["balance"]["bonus"], "7.50");
  auto listed = Admin(data(), {"kyc", "list", "--json"});
  EXPECT_EQ(json::parse(listed.out)[0]["user"], alice.user_id);
}

}  // namespace
}  // namespace ludo::testing
