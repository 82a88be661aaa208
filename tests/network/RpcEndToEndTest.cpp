// Every procedure of the catalog through the real client stack (connection manager, procedure
// controller, socket workers) against an in-process ludo-server on 127.0.0.1: one row per
// procedure, each checking what the answer changed on the client (journal of store, slots,
// events, toasts, scenes) and what the server now holds.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "OutboxCodes.h"
#include "ConnectionFixture.h"
#include "RpcJournal.h"
#include "TempDir.h"
#include "InProcessServer.h"
#include "TestLoop.h"
#include "network/NetworkStack.h"
#include "network/RpcController.h"
#include "server/Server.h"
#include "server/admin/AdminCommand.h"
#include "server/services/WalletService.h"
#include "server/store/Database.h"

namespace ludo::network {
namespace {

using testing::Journal;
using testing::JournalListeners;
using testing::JournalStore;
using testing::TestLoop;

// The one number this test registers. LastCode filters the outbox by it, so codes are found only
// while the rows keep sending this same value.
constexpr const char* kMobile = "9876500001";
// Sent with getotp and valid until the pinchange row replaces it with 2468. A login added after
// that row must use the new PIN.
constexpr const char* kPin = "1357";

// Rows are written as brace lists, so the order of the fields matters. A row may leave out
// server_check, which then stays null and is skipped by Run.
struct Row {
  std::string name;
  // Run calls this only when the row's turn comes, so anything an earlier row produced, such as
  // the user id or a code, must be read inside it and not while the table is built.
  std::function<void()> call;
  // The answers to wait for, in any order ("" for none: the call answers nothing).
  std::vector<std::string> answers;
  // Pieces each of which some journal line must contain.
  std::vector<std::string> effects;
  // Checks of the server's state after the answer.
  std::function<void()> server_check = nullptr;
};

// Holds a server and a full client in one process. A test starts the server, builds a table of
// rows and passes each to Run, which performs the call, pumps the loop until the expected answers
// and journal pieces are there, then checks the server through Admin, Column or LastCode.
class RpcEndToEndTest : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros leave the function with a bare return. Call it before
  // the first Run, as it also connects the client to the server it has just started.
  void StartServer(bool cash_features) {
    server::ServerOptions options = testing::InProcessServerOptions(DataDir());
    options.settings.cash_features = cash_features;
    // The getadv row looks for the host of this address in the journal, which shows that the
    // advertisement came from these settings.
    options.settings.content.ad_url = "https://ads.test/one.png";
    auto started = server.Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    // The vector handed over here is the one Run clears and searches for answer names, so both
    // must keep using the same object.
    ASSERT_NO_FATAL_FAILURE(testing::ConnectClientStack(manager, rpc, *started, loop, arrived));
  }
  // Runs before any member is destroyed, so the server stops while its data folder and the client
  // stack still exist.
  void TearDown() override { server.Stop(); }

  // The server, the outbox reader, the admin command and the direct database reads all take this
  // path, which is how they come to look at the same data.
  std::filesystem::path DataDir() const { return dir.path() / "server"; }

  // The newest code of a kind sent to a number, from the server's outbox file.
  std::string LastCode(const std::string& kind) const {
    // The file is read again on each call, so a row that asks after a new code was sent gets that
    // one and not an earlier result.
    return ludo::testing::NewestOutboxCode(DataDir() / "outbox.jsonl", kMobile, kind);
  }

  // `ludo-server admin` on the running server's data folder; its JSON output.
  nlohmann::json Admin(std::vector<std::string> words) {
    // The command runs inside this process and finds the server's data by folder alone, not
    // through the client's connection. The --json flag goes last, after the caller's words, so
    // that the output can be parsed below.
    std::vector<std::string> args = {"admin", "--data-dir", DataDir().string()};
    args.insert(args.end(), words.begin(), words.end());
    args.push_back("--json");
    std::ostringstream out, err;
    const int code = server::admin::RunAdmin(args, out, err);
    // EXPECT and not ASSERT, because this function returns a value. The message reads words[0], so
    // callers must pass at least one word.
    EXPECT_EQ(code, 0) << words[0] << ": " << err.str();
    // With exceptions switched off, output that is not JSON gives a discarded value here and no
    // throw.
    return nlohmann::json::parse(out.str(), nullptr, false);
  }

  // "getotp" and "registeruser" as the registration screen sends them, the code from the outbox.
  std::vector<Row> RegistrationRows() {
    // The lambdas capture only the fixture, since this function has no locals, so the rows stay
    // valid after it returns. The order is fixed: registeruser needs the code that getotp caused
    // to be sent.
    return {
        {"getotp",
         [&] {
           // The name and PIN given here are the ones the account ends up with: registeruser sends
           // other text in both fields, yet later rows find the name Asha and log in with kPin.
           records::OtpReqModel request;
           request.MobNo = kMobile;
           request.UName = "Asha";
           request.PIN = kPin;
           request.DeviceId = "device-1";
           rpc.GetOtp(request, rpc.OnResponseGetOtp);
         },
         {"getotp"},
         {},
         [&] { EXPECT_EQ(LastCode("otp").size(), 4u); }},
        {"registeruser",
         [&] {
           records::RegisterReqModel request;
           request.MobNo = kMobile;
           // Differs from the name in getotp on purpose of the check: the profile must still come
           // back with UName=Asha, so this text must not become the account's name.
           request.UName = std::string("98765XXXXX");
           // The code goes into both PIN and Otp. It does not become the login PIN, because the
           // loginuser row signs in with kPin.
           request.PIN = LastCode("otp");
           request.Otp = LastCode("otp");
           request.DeviceId = "device-1";
           rpc.RegisterUser(request, rpc.OnResponseRegisterUser);
         },
         {"registeruser"},
         {"profile", "UName=Asha", "MobNo=9876500001", "OnResponseRegisterUser UserId="},
         [&] {
           // Checks the client's side first, then asks the server for the same account, so a
           // profile that was only stored locally does not pass.
           EXPECT_EQ(store->GetUserProfile().userType, records::UserType::Registered);
           EXPECT_FALSE(store->GetUserProfile().Guid.value_or("").empty());
           const auto account = Admin({"user", UserId()});
           EXPECT_EQ(account["mobile"], kMobile);
           EXPECT_EQ(account["name"], "Asha");
           EXPECT_EQ(account["active"], true);
         }},
    };
  }

  // One value from the server's database, read beside the running server.
  std::string Column(const std::string& query) {
    // Opens the database file a second time, next to the server's own use of it, and reads the
    // first column of the first row.
    auto db = server::Database::Open(DataDir() / "ludo-server.db");
    EXPECT_TRUE(db.ok());
    // A database that does not open gives an empty string, while a failed query or one without
    // rows gives "(none)". A missing row therefore cannot be mistaken for an empty column.
    if (!db.ok()) return {};
    auto rows = (*db)->Query(query);
    EXPECT_TRUE(rows.ok()) << query;
    return rows.ok() && !rows->empty() ? rows->front().Text(0) : std::string("(none)");
  }

  // Empty until registeruser has stored a profile, and empty again after a forced logout. Rows
  // call it inside their lambdas for that reason.
  std::string UserId() { return store->GetUserProfile().UserId.value_or(""); }

  // One procedure: run it, wait for its answers, then state the journal it left.
  void Run(const Row& row) {
    SCOPED_TRACE(row.name);
    // Everything is emptied before the call, so a line or answer left by the previous row cannot
    // satisfy this one.
    journal.clear();
    ui->toasts.clear();
    ui->scenes.clear();
    arrived.clear();
    row.call();
    // Joins the three records into one list of lines, with prefixes for toasts and scenes. Toasts
    // and scenes come after all journal lines, so the positions say nothing about the order in
    // which things happened.
    auto seen = [&] {
      Journal lines = journal;
      for (const auto& toast : ui->toasts) lines.push_back("toast " + toast);
      for (const auto& scene : ui->scenes) lines.push_back("scene " + scene);
      return lines;
    };
    // A piece matches anywhere within a line, so "UName=Asha" is also found in a line that holds
    // "UName=Asha K". Pieces must be specific enough to tell such cases apart.
    auto contains = [](const Journal& lines, const std::string& piece) {
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(piece) != l.npos; });
    };
    // Some effects follow the answer (a slot called once the user is connected): wait for them too.
    auto done = [&] {
      // One arrival of each name is enough, in any order, and names not listed are ignored. A
      // login may therefore bring further messages without failing the row.
      for (const auto& name : row.answers)
        if (std::find(arrived.begin(), arrived.end(), name) == arrived.end()) return false;
      const Journal lines = seen();
      // True at once for a row without effects, which is then complete as soon as its answers are
      // in.
      return std::all_of(row.effects.begin(), row.effects.end(),
                         [&](const std::string& piece) { return contains(lines, piece); });
    };
    // Pumps the loop until the condition holds. When false comes back the row is incomplete, and
    // the message below prints what was awaited beside what was seen.
    const bool complete = loop.RunUntil(done);
    EXPECT_TRUE(complete) << "answers: " << nlohmann::json(arrived).dump()
                          << "\nexpected pieces: " << nlohmann::json(row.effects).dump()
                          << "\njournal: " << nlohmann::json(seen()).dump(1);
    // A refusal shows as a toast: a row that expects none must see none.
    const bool expects_toast =
        std::any_of(row.effects.begin(), row.effects.end(),
                    [](const std::string& piece) { return piece.rfind("toast ", 0) == 0; });
    if (!expects_toast) {
      EXPECT_TRUE(ui->toasts.empty()) << nlohmann::json(ui->toasts).dump();
    }
    // Skipped for an incomplete row, since the server's state would be read before the answer it
    // belongs to and would only add misleading failures.
    if (complete && row.server_check) row.server_check();
  }

  ::ludo::testing::TempDir dir;
  // Members are built from top to bottom and destroyed in reverse, so the server goes away before
  // the temporary folder declared above it.
  server::Server server;
  TestLoop loop;
  testing::ManualTimers timers;
  testing::FakeDevice device;
  // Built from the loop and the timers, so it has to stay below both.
  NetworkStack stack{loop.Post(), timers};
  std::shared_ptr<testing::RecordingUi> ui = std::make_shared<testing::RecordingUi>();
  std::shared_ptr<testing::TestPlayer> player = std::make_shared<testing::TestPlayer>();
  ServerManager manager{{stack.Http(), stack.Transports(), timers, device, testing::TestKey()}, ui, player};
  // The store and the listeners below keep a reference to this vector, so it must be declared
  // before them and never be replaced by another object.
  Journal journal;
  std::shared_ptr<JournalStore> store = std::make_shared<JournalStore>(journal);
  RpcController rpc{manager, ui, store};
  // Its constructor fills the response slots of rpc. This must have happened before a row runs,
  // because the rows pass those slots as callbacks.
  JournalListeners listeners{rpc, journal};
  std::vector<std::string> arrived;
};

// The rows form one story about a single account, and their order matters: registration supplies
// the user, pinchange sets the PIN of the last login, the credits pay for the table and the
// withdrawal, and the withdrawal code precedes its use. Disabling the account ends the session, so
// that row stays last.
TEST_F(RpcEndToEndTest, EveryProcedureOfTheCatalogAgainstTheRealServer) {
  // Reads the store on each call and not once, because no profile exists yet at this point.
  player->profile = [this] { return store->GetUserProfile(); };
  StartServer(true);
  // Filled by one row and read by later ones. The lambdas hold these by reference, so they must be
  // declared before the table and outlive the loop that runs it.
  std::string table_code, withdrawal_id;
  std::vector<records::PlanModel> plans;
  // Only the page number can be set now. The gettranshistory row adds the user id when it runs, as
  // nobody is registered yet.
  records::TransHistoryReq first_page;
  first_page.PageNo = "1";

  std::vector<Row> rows = {
      {"getcontactusdata",
       [&] { rpc.GetContactUsData("1.0.0", "Linux"); },
       {"getcontactusdata"},
       {"contact BaseUrl=http://127.0.0.1:", "IsAddCoinVisible=true IsWithdrawVisible=true"}},
  };
  const auto registration = RegistrationRows();
  rows.insert(rows.end(), registration.begin(), registration.end());
  rows.insert(
      rows.end(),
      {
          {"loginuser",
           [&] {
             records::LoginReqModel request;
             request.MobNo = kMobile;
             request.Pin = kPin;
             // Set on the member directly, so it adds no journal line. The pinchange row later
             // expects this mobile number next to the new PIN, although its own request carries no
             // number.
             store->credentials = request;  // the login screen keeps what was typed
             // A successful login also brings a currentgame answer that the row did not ask for,
             // which is why two answers are awaited.
             rpc.LoginUser(request, rpc.OnResponseLoginUser, rpc.OnLoginFailed);
           },
           {"loginuser", "currentgame"},
           {"profile Guid=", "OnResponseLoginUser UserId="}},
          {"currentgame", [&] { rpc.GetCurrentGame(UserId()); }, {"currentgame"}, {}},
          {"getprofile",
           [&] { rpc.GetUserData(UserId(), rpc.OnResponseGetUserData); },
           {"getprofile"},
           {"OnResponseGetUserData UserId=", "EventUserProfileUpdated"}},
          {"editprofile",
           [&] {
             records::EditProfileReqModel request;
             request.UserId = UserId();
             request.UName = "Asha K";
             request.CountryId = "91";
             rpc.EditProfile(request);
           },
           {"editprofile"},
           {"UName=Asha K", "EventDelegateEditProfile"},
           [&] {
             const auto account = Admin({"user", UserId()});
             EXPECT_EQ(account["name"], "Asha K");
             EXPECT_EQ(account["country_id"], "91");
           }},
          {"updateprofile",
           [&] {
             records::UpdateProfileModel request;
             request.UserId = UserId();
             request.MobNo = kMobile;
             request.Email = "asha@example.org";
             rpc.UpdateProfile(request);
           },
           {"updateprofile"},
           {"Email=asha@example.org", "EventDelegateUpdateProfile"},
           [&] {
             EXPECT_EQ(Admin({"user", UserId()})["email"], "asha@example.org");
           }},
          {"pinchange",
           [&] {
             records::ChangePinReqModel request;
             request.UserId = UserId();
             request.CurrentPin = kPin;
             // The login in the banner row near the end uses this value, so the two must change
             // together.
             request.NewPin = "2468";
             rpc.ChangePassword(request, rpc.OnResponseChangePassword);
           },
           {"pinchange"},
           {"OnResponseChangePassword", "credentials MobNo=9876500001 Pin=2468"}},
          {"retrievepin",
           [&] {
             // Asking for a reset code must not alter the PIN: the later login still uses 2468.
             records::RetrievePinReqModel request;
             request.MobNo = kMobile;
             rpc.RetrievePin(request, rpc.OnResponseRetrievePin);
           },
           {"retrievepin"},
           {"OnResponseRetrievePin", "toast "},
           [&] { EXPECT_EQ(LastCode("pin-reset").size(), 4u); }},
          {"getonlineplayers",
           [&] { rpc.GetOnlinePlayers(); },
           {"getonlineplayers"},
           {"EventGetOnlinePlayers"}},
          {"getonlinegamebetlist",
           [&] {
             // The list shows in the journal by its length only, so the expected "6 items" breaks
             // when the server offers a different number of bets for this lobby and player count.
             records::OnlineGameBetReqModel request;
             request.UserId = UserId();
             request.Lobby = "ONLINE_CLASSIC_2";
             request.Players = 2;
             rpc.GetOnlineGameBetlist(request, rpc.OnResponseGetOnlineGameBetlist);
           },
           {"getonlinegamebetlist"},
           {"OnResponseGetOnlineGameBetlist 6 items"}},
          {"createpvttable",
           [&] {
             // The creator must hold the stake.
             Admin({"credit", UserId(), "10", "--pot", "deposit", "--note", "a private table's stake"});
             records::CreatePvtTblReqModel request;
             request.UserId = UserId();
             // Exactly the 10 coins credited just above, so raising the stake means raising the
             // credit too.
             request.BetAmount = 10;
             request.Players = 2;
             // Passes its own callback in place of the slot, to keep the code for the join rows.
             // The journal gets no slot line this way, so the row lists no effects.
             rpc.CreatePvtTable(
                 request, [&](const records::CreatePvtTblResModel& r) { table_code = r.TblId.value_or(""); });
           },
           {"createpvttable"},
           {},
           [&] {
             EXPECT_FALSE(table_code.empty());
             EXPECT_LE(table_code.size(), 10u);
           }},
          {"joinpvttable",
           [&] {
             // The user who created the table joins it with its own code. The code comes from the
             // row before, so the two rows cannot be swapped.
             records::JoinPvtTblReqModel request;
             request.UserId = UserId();
             request.TblId = table_code;
             rpc.JoinPvtTable(request, rpc.OnResponseJoinPvtTable);
           },
           {"joinpvttable"},
           {"OnResponseJoinPvtTable"}},
          {"joinpvttable with a code no table holds",
           [&] {
             records::JoinPvtTblReqModel request;
             request.UserId = UserId();
             // Picks a code that cannot be the open table's. Normally that is 1234567890; if the
             // table happened to get that very code, the comparison is true and 1234567891 is
             // sent.
             request.TblId = table_code == "1234567890" ? "1234567891" : "1234567890";
             rpc.JoinPvtTable(request, rpc.OnResponseJoinPvtTable);
           },
           {"joinpvttable"},
           {"toast There is no open table with that code."}},
          {"gamerules",
           [&] { rpc.GetGameRules(rpc.OnResponseGetGameRules); },
           {"gamerules"},
           {"OnResponseGetGameRules"}},
          {"getgamewindetails",
           [&] { rpc.GetGameWinDetails(records::GameWinType::TWO_PLAYER, rpc.OnResponseGetGameWinDetails); },
           {"getgamewindetails"},
           {"OnResponseGetGameWinDetails"}},
          {"notice",
           [&] {
             // Written to the server just before the request, so finding this text in the journal
             // shows it came from there.
             Admin({"notice", "set", "Diwali tables tonight"});
             rpc.GetNoticeData({}, rpc.OnResponseNoticeData);
           },
           {"notice"},
           {"OnResponseNoticeData", "Diwali tables tonight"}},
          {"getheadlines",
           [&] {
             // The expected "1 items" relies on a fresh data folder where this is the only
             // headline.
             Admin({"headline", "add", "New lobby open"});
             rpc.GetHeadlines(rpc.OnResponseGetHeadlines);
           },
           {"getheadlines"},
           {"OnResponseGetHeadlines 1 items"}},
          {"getleaderboardlist",
           [&] {
             // Both callbacks are passed whichever period is asked for. For the current month the
             // first one must be called, and for the last month the second.
             rpc.GetLeaderboardList(records::LEADERBOARD_PERIOD::CurrentMonth,
                                    rpc.OnResponseGetLeaderboardList,
                                    rpc.OnResponseGetLeaderboardPrevMonthData);
           },
           {"getleaderboardlist"},
           {"OnResponseGetLeaderboardList"}},
          {"getleaderboardlistprevious",
           [&] {
             // Uses the same operation as the row above, and the request keeps the name
             // getleaderboardlist, but the answer for the last month arrives under a name of its
             // own, which is the one to wait for.
             rpc.GetLeaderboardList(records::LEADERBOARD_PERIOD::LastMonth, rpc.OnResponseGetLeaderboardList,
                                    rpc.OnResponseGetLeaderboardPrevMonthData);
           },
           {"getleaderboardlistprevious"},
           {"OnResponseGetLeaderboardPrevMonthData 0 items"}},
          {"leaderboardrules",
           [&] { rpc.GetLeaderboardRules(rpc.OnResponseGetLeaderboardRules); },
           {"leaderboardrules"},
           {"OnResponseGetLeaderboardRules"}},
          {"updatefcmtoken",
           [&] { rpc.UpdateFcmToken("push-token-1"); },
           {"updatefcmtoken"},
           {},
           [&] {
             // The device id in the query must be the one the client's fake device reports, since
             // UpdateFcmToken takes only the token and the client adds the id itself.
             EXPECT_EQ(Column("SELECT token FROM push_tokens WHERE device_id = 'device-1'"), "push-token-1");
           }},
          {"getusercoinbalance",
           [&] {
             // Goes to the winnings pot and shows as WinCoin. The 10 coins credited earlier went
             // to the deposit pot, so the expected figure is 500 and not 510. The withdrawal of
             // 200 further down draws on this credit.
             Admin({"credit", UserId(), "500", "--pot", "winnings", "--note", "test money"});
             rpc.GetUserCoinBalance(rpc.OnResponseGetUserCoinBalance);
           },
           {"getusercoinbalance"},
           {"OnResponseGetUserCoinBalance", "WinCoin=500"}},
          {"shopplanlist",
           [&] {
             Admin({"plan", "add", "Starter", "49", "50"});
             rpc.GetShopPlan([&](const std::vector<records::PlanModel>& list) { plans = list; });
           },
           {"shopplanlist"},
           {},
           [&] {
             // An ASSERT here leaves only this lambda, which is enough to keep plans[0] from being
             // read on an empty list.
             ASSERT_EQ(plans.size(), 1u);
             EXPECT_EQ(plans[0].PlanName, "Starter");
             // The sandbox payment page of the server itself.
             EXPECT_EQ(plans[0].PaymentUrl.value_or("").rfind("http://127.0.0.1:", 0), 0u);
             // The port is chosen at run time, so the address is checked in two pieces: how it
             // starts, and that the payment path occurs in it.
             EXPECT_NE(plans[0].PaymentUrl.value_or("").find("/pay/"), std::string::npos);
           }},
          {"getwithdrawotp",
           [&] { rpc.GetWithdrawOtp(rpc.OnResGetWithdrawOtp); },
           {"getwithdrawotp"},
           {"OnResGetWithdrawOtp"},
           [&] { EXPECT_EQ(LastCode("withdraw-otp").size(), 4u); }},
          {"withdrawamount",
           [&] {
             records::WithdrawAmountReqModel request;
             request.UserId = UserId();
             request.Type = "UPI";
             request.Upi = "asha@okbank";
             request.Amount = "200";
             // Read from the outbox when the row runs, so the getwithdrawotp row has to come
             // first.
             request.Otp = LastCode("withdraw-otp");
             rpc.WithdrawAmount(request);
           },
           {"withdrawamount"},
           {"EventWithdrawAmount"},
           [&] {
             const auto pending = Admin({"withdrawals"});
             // Exactly one request may be pending on a fresh server, and stopping here on any
             // other count protects the indexing below.
             ASSERT_EQ(pending.size(), 1u) << pending.dump();
             EXPECT_EQ(pending[0]["user"], UserId());
             EXPECT_EQ(pending[0]["method"], "UPI");
           }},
          {"withdrawallist",
           [&] {
             // Keeps the id of the first entry for the cancel row. An empty list leaves the string
             // empty, which the server check then reports.
             rpc.GetWithdrawHistory([&](const std::vector<records::WithdrawHistoryModel>& list) {
               if (!list.empty()) withdrawal_id = std::to_string(list.front().Id);
             });
           },
           {"withdrawallist"},
           {},
           [&] { EXPECT_FALSE(withdrawal_id.empty()); }},
          {"withdrawcancel",
           [&] {
             records::WithdrawHistoryModel request;
             // Only the id is filled in; the user comes from the stored profile. The text is
             // turned back into a number because the record holds one.
             request.Id = std::atoi(withdrawal_id.c_str());
             rpc.CancelWithdraw(request, rpc.OnResponseCancelWithdraw);
           },
           {"withdrawcancel"},
           {"OnResponseCancelWithdraw", "Action=Cancelled"},
           [&] { EXPECT_TRUE(Admin({"withdrawals"}).empty()); }},
          {"getkycdata",
           [&] { rpc.GetKycData(rpc.OnResponseGetKycData); },
           {"getkycdata"},
           {"OnResponseGetKycData"}},
          {"gettranshistory",
           [&] {
             first_page.UserId = UserId();
             rpc.GetTransactionHistory(first_page, rpc.OnResponseGetTransactionHistory);
           },
           {"gettranshistory"},
           {"OnResponseGetTransactionHistory"}},
          {"giftlist",
           [&] {
             // The withdrawalrequest row that follows asks for ID 1 and accepts any toast, so it
             // does not pin down whether the claim succeeds.
             Admin({"gift", "add", "Headphones", "300", "https://pics.test/h.png"});
             rpc.GetGiftList();
           },
           {"giftlist"},
           {"gifts "}},
          {"withdrawalrequest",
           [&] { rpc.WithdrawGift(std::string("1")); },
           {"withdrawalrequest"},
           {"toast "}},
          {"getadv", [&] { rpc.GetAd(); }, {"getadv"}, {"advertisement ", "ads.test"}},
          {"checkforupdate",
           [&] { rpc.CheckForUpdate({}, rpc.OnResponseUpdateApp); },
           {"checkforupdate"},
           {"OnResponseUpdateApp"}},
          {"banner_list push after a login",
           [&] {
             // Added before the login, because the client does not ask for banners here: the list
             // is pushed to it after signing in.
             Admin({"banner", "add", "https://promo.test", "https://pics.test/b.png"});
             records::LoginReqModel request;
             request.MobNo = kMobile;
             request.Pin = "2468";
             rpc.LoginUser(request, rpc.OnResponseLoginUser, rpc.OnLoginFailed);
           },
           {"loginuser", "banner_list"},
           {"banners ", "pics.test/b.png"}},
          {"n_logout push when the operator disables the account",
           [&] {
             // No client call is made. The operator's command alone must make the server push
             // n_logout, after which the client forgets the user, shows the toast and loads the
             // login scene.
             Admin({"disable", UserId()});
           },
           {"n_logout"},
           {"forget", "toast Your account has been disabled. Please contact support.", "scene _Login"},
           [&] { EXPECT_FALSE(store->profile.has_value()); }},
      });
  // A failed expectation does not stop the loop. Since rows build on each other, the first failing
  // row is the one to look at.
  for (const auto& row : rows) Run(row);

  // Read from the database because the client has already forgotten its user id. No filter is
  // needed, as only one account was registered.
  EXPECT_EQ(Column("SELECT active FROM accounts"), "0");
}

// Shop, withdrawal, documents and gifts are off unless the operator switches them on: the
// contact data hides them and their procedures are refused.
TEST_F(RpcEndToEndTest, CashFeaturesAreOffByDefault) {
  player->profile = [this] { return store->GetUserProfile(); };
  StartServer(false);
  // Builds a row whose name is also the answer to wait for. The toast text comes from the server's
  // own constant, so a change of wording needs no change here.
  auto refused = [&](const std::string& name, std::function<void()> call) {
    return Row{name, std::move(call), {name}, {std::string("toast ") + server::kCashFeaturesOff}};
  };
  std::vector<Row> rows = {
      {"getcontactusdata",
       [&] { rpc.GetContactUsData("1.0.0", "Linux"); },
       {"getcontactusdata"},
       {"contact"},
       [&] {
         // The counterpart of the first test, where the same two flags must be true.
         EXPECT_FALSE(store->contact.IsAddCoinVisible);
         EXPECT_FALSE(store->contact.IsWithdrawVisible);
       }},
  };
  // The refused calls are made as a registered user, so the toast expected is the one about cash
  // features and not one about a missing account.
  const auto registration = RegistrationRows();
  rows.insert(rows.end(), registration.begin(), registration.end());
  rows.insert(rows.end(), {
                              refused("shopplanlist", [&] { rpc.GetShopPlan(rpc.OnResponseGetShopPlan); }),
                              refused("getwithdrawotp", [&] { rpc.GetWithdrawOtp(rpc.OnResGetWithdrawOtp); }),
                              refused("giftlist", [&] { rpc.GetGiftList(); }),
                              refused("getkycdata", [&] { rpc.GetKycData(rpc.OnResponseGetKycData); }),
                              // The balance itself stays readable: coins are still won at the tables.
                              {"getusercoinbalance",
                               [&] { rpc.GetUserCoinBalance(rpc.OnResponseGetUserCoinBalance); },
                               {"getusercoinbalance"},
                               {"OnResponseGetUserCoinBalance"}},
                          });
  for (const auto& row : rows) Run(row);
}

}  // namespace
}  // namespace ludo::network
