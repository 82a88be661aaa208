// Every operation of the catalog: the procedure it sends, its exact request content and the
// overlay it shows while it waits.
#include "ConnectionFixture.h"
#include "RpcJournal.h"

namespace ludo::network {
namespace {

using testing::ConnectionFixture;
using testing::Journal;
using testing::JournalStore;

// One operation and what it must send. The call receives the controller as an argument, so the
// table needs nothing from the fixture.
struct RequestCase {
  // Compared with the Method of the sent envelope and used to label failures.
  std::string wire_name;
  std::function<void(RpcController&)> call;
  std::string data;  // the request's Data as message JSON
  // The complete list of overlay texts in the order shown; an empty list means that no overlay may
  // appear.
  std::vector<std::string> shown;
};

// Puts the controller on the scripted connection of the base fixture, where sent messages can be
// read back. Stored user, device and edition are fixed, so each request's content is known in
// advance.
class RpcRequestsTest : public ConnectionFixture {
 protected:
  RpcRequestsTest() {
    records::UserProfileModel profile;
    // Many operations take no user and must fill in this id themselves. The getprofile case passes
    // u9 instead, which shows that an id given by the caller is kept.
    profile.UserId = "u1";
    // Only the getusercoinbalance case expects this value in its request.
    profile.Guid = "g-1";
    // Assigned to the member directly, which leaves the journal empty.
    store->profile = profile;
    // Differs from the store's default, NORMAL, so the bet list case can tell a value read from
    // the store from one that was merely left alone.
    store->app_type = records::AppType::GOLD;
    rpc.Start();
    BringUp();
  }
  Journal journal;
  // Holds a reference to the journal, so it must stay below it and above rpc, which is given this
  // store.
  std::shared_ptr<JournalStore> store = std::make_shared<JournalStore>(journal);
  RpcController rpc{manager, ui, store};
};

// Runs each operation once on the same connection and compares the single message it produced. No
// answer is played back, so the callbacks can be null.
TEST_F(RpcRequestsTest, EveryOperationSendsItsRequestAndShowsItsOverlay) {
  using namespace records;
  // Operations without parameters send a null Data, which is not the same as the empty object that
  // notice and giftlist send.
  const std::string none = "null";
  const std::vector<std::string> data_loader{"data loader"};
  const std::vector<RequestCase> cases = {
      {"getcontactusdata",
       [](RpcController& r) { r.GetContactUsData("1.0.0", "Linux"); },
       R"({"AppVer":"1.0.0","Platform":"Linux"})",
       {}},
      {"loginuser",
       [](RpcController& r) {
         // The caller's device id must not get through: "another-device" goes in and "device-1" is
         // expected. The missing Email is still sent, as null.
         r.LoginUser(
             {"98", "9876543210", "1593", "another-device", "tok", std::nullopt, REGISTER_TYPE::MOBILE},
             nullptr, nullptr);
       },
       R"({"LoginId":"98","MobNo":"9876543210","Pin":"1593","DeviceId":"device-1","DeviceToken":"tok","Email":null,)"
       R"("RegisterType":"MOBILE"})",
       {}},
      {"registeruser",
       [](RpcController& r) {
         // The values are given by position, with the code 4455 as both PIN and Otp. Fields left
         // unset must appear as null and not be dropped from the message.
         r.RegisterUser({std::nullopt, "98******10", "Asha", "4455", "4455", "device-1", std::nullopt,
                         std::nullopt, REGISTER_TYPE::MOBILE},
                        nullptr);
       },
       R"({"LoginId":null,"MobNo":"98******10","UName":"Asha","PIN":"4455","Otp":"4455","DeviceId":"device-1",)"
       R"("DeviceToken":null,"Email":null,"RegisterType":"MOBILE"})",
       {"Registering User"}},
      {"getotp",
       [](RpcController& r) {
         r.GetOtp({"9876543210", "Asha", "1593", "device-1"}, nullptr);
       },
       R"({"MobNo":"9876543210","UName":"Asha","PIN":"1593","DeviceId":"device-1"})",
       {"Requesting OTP"}},
      {"retrievepin", [](RpcController& r) { r.RetrievePin({"9876543210"}, nullptr); },
       R"({"MobNo":"9876543210"})", data_loader},
      {"pinchange",
       [](RpcController& r) {
         // Shows the same overlay text as getotp and getwithdrawotp, not the general data loader
         // of the neighbouring cases.
         r.ChangePassword({"u1", "1111", "2222"}, nullptr);
       },
       R"({"UserId":"u1","CurrentPin":"1111","NewPin":"2222"})",
       {"Requesting OTP"}},
      {"getprofile",
       [](RpcController& r) { r.GetUserData(std::string("u9"), nullptr); },
       R"({"UserId":"u9"})",
       {}},
      {"editprofile",
       [](RpcController& r) {
         r.EditProfile({"u1", "Ravi", "91", "3"});
       },
       R"({"UserId":"u1","UName":"Ravi","CountryId":"91","PPic":"3"})", data_loader},
      {"updateprofile",
       [](RpcController& r) {
         r.UpdateProfile({"u1", "9876543210", "a@mail.test", "R1"});
       },
       R"({"UserId":"u1","MobNo":"9876543210","Email":"a@mail.test","ReferralCode":"R1"})", data_loader},
      {"currentgame",
       [](RpcController& r) { r.GetCurrentGame(std::string("u1")); },
       R"({"UserId":"u1"})",
       {}},
      {"getonlineplayers", [](RpcController& r) { r.GetOnlinePlayers(); }, none, {}},
      {"getonlinegamebetlist",  // the stored edition, GOLD, replaces what the chooser put in
       [](RpcController& r) {
         r.GetOnlineGameBetlist({"u1", "Classic", 4, "NORMAL"}, nullptr);
       },
       R"({"UserId":"u1","Lobby":"Classic","Players":4,"AppType":"GOLD"})", data_loader},
      {"createpvttable",
       [](RpcController& r) {
         // Stake and player count travel as JSON numbers, so quoting them in the expected text
         // would fail the comparison.
         r.CreatePvtTable({"u1", 50, 2}, nullptr);
       },
       R"({"UserId":"u1","BetAmount":50,"Players":2})", data_loader},
      {"joinpvttable",
       [](RpcController& r) {
         r.JoinPvtTable({"u1", "123456"}, nullptr);
       },
       R"({"UserId":"u1","TblId":"123456"})", data_loader},
      {"gamerules", [](RpcController& r) { r.GetGameRules(nullptr); }, none, {}},
      {"getgamewindetails", [](RpcController& r) { r.GetGameWinDetails(GameWinType::FOUR_PLAYER, nullptr); },
       R"({"UserId":"u1","WinType":"FOUR_PLAYER"})", data_loader},
      {"notice", [](RpcController& r) { r.GetNoticeData({}, nullptr); }, "{}", {}},
      {"getheadlines", [](RpcController& r) { r.GetHeadlines(nullptr); }, R"({"UserId":"u1"})", data_loader},
      {"getleaderboardlist",
       [](RpcController& r) { r.GetLeaderboardList(LEADERBOARD_PERIOD::LastMonth, nullptr, nullptr); },
       R"({"UserId":"u1","Time":"LastMonth"})", data_loader},
      {"leaderboardrules", [](RpcController& r) { r.GetLeaderboardRules(nullptr); }, none, {}},
      {"updatefcmtoken",
       [](RpcController& r) { r.UpdateFcmToken("push-1"); },
       R"({"UserId":"u1","DeviceId":"device-1","DeviceToken":"push-1"})",
       {}},
      {"getusercoinbalance",
       [](RpcController& r) { r.GetUserCoinBalance(nullptr); },
       R"({"UserId":"u1","Guid":"g-1"})",
       {}},
      {"shopplanlist", [](RpcController& r) { r.GetShopPlan(nullptr); }, R"({"UserId":"u1"})", {}},
      {"getwithdrawotp",
       [](RpcController& r) { r.GetWithdrawOtp(nullptr); },
       R"({"UserId":"u1"})",
       {"Requesting OTP"}},
      {"withdrawamount",
       [](RpcController& r) {
         // Nine values by position. The fields of the payment methods not chosen are empty strings
         // and must be sent as such, not as null.
         r.WithdrawAmount({"u1", "UPI", "", "asha@upi", "", "", "", "100", "3141"});
       },
       R"({"UserId":"u1","Type":"UPI","PaytmNo":"","Upi":"asha@upi","AccountHolderName":"","AccountNumber":"",)"
       R"("IfscCode":"","Amount":"100","Otp":"3141"})",
       data_loader},
      {"withdrawallist", [](RpcController& r) { r.GetWithdrawHistory(nullptr); }, R"({"UserId":"u1"})",
       data_loader},
      {"withdrawcancel",
       [](RpcController& r) {
         WithdrawHistoryModel pending;
         // The record holds a number but the request carries text: 42 must become "42". The user
         // id is not part of the record's setup here and comes from the stored profile.
         pending.Id = 42;
         r.CancelWithdraw(pending, nullptr);
       },
       R"({"UserId":"u1","Id":"42"})", data_loader},
      {"getkycdata", [](RpcController& r) { r.GetKycData(nullptr); }, R"({"UserId":"u1"})", data_loader},
      {"gettranshistory",
       [](RpcController& r) {
         // In this record the page number comes before the user id, the reverse of most
         // neighbours, and both are strings.
         r.GetTransactionHistory({"2", "u1"}, nullptr);
       },
       R"({"PageNo":"2","UserId":"u1"})",
       {}},
      {"giftlist", [](RpcController& r) { r.GetGiftList(); }, "{}", data_loader},
      {"withdrawalrequest", [](RpcController& r) { r.WithdrawGift(std::string("g7")); },
       R"({"UserId":"u1","ID":"g7"})", data_loader},
      {"getadv", [](RpcController& r) { r.GetAd(); }, R"({"UserId":"u1"})", {}},
      {"checkforupdate",
       [](RpcController& r) {
         // The map is the whole content: its keys and values must arrive unchanged, with no user
         // id added.
         r.CheckForUpdate({{"AppVer", "1.0.0"}}, nullptr);
       },
       R"({"AppVer":"1.0.0"})",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wire_name);
    // Messages and overlays pile up across cases, so both are emptied to make the counts below
    // refer to this call alone.
    log->sent.clear();
    ui->loaders.clear();
    c.call(rpc);
    const auto sent = Sent();
    // Fails for a request sent twice as well as for none, and ends the test before sent[0] is
    // read.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "OnRequestEvent");
    // The ordered variant keeps keys as they were sent; the plain json type would sort them and
    // hide a change of order.
    const auto envelope = nlohmann::ordered_json::parse(sent[0].plain);
    EXPECT_EQ(envelope["Type"], "RPC");
    EXPECT_EQ(envelope["Method"], c.wire_name);
    EXPECT_EQ(envelope["ActionCode"], 0);
    // Both sides are compared as text, so key order counts: {"UserId":"u1","Id":"42"} does not
    // equal the same pairs reversed. Parsing the expected text first removes differences in
    // spacing.
    EXPECT_EQ(envelope["Data"].dump(), nlohmann::ordered_json::parse(c.data).dump()) << "keys in order";
    EXPECT_EQ(ui->loaders, c.shown);
  }
}

// The reverse of the GOLD case in the table: here the caller passes GOLD and the store holds
// NORMAL, so the default edition must also win over the caller and be written out.
TEST_F(RpcRequestsTest, TheBetListCarriesTheNormalEditionByName) {
  // Changed after the controller was started, so the test also requires the edition to be read at
  // the time of the call.
  store->app_type = records::AppType::NORMAL;
  rpc.GetOnlineGameBetlist({std::string("u1"), std::string("Classic"), 2, std::string("GOLD")}, nullptr);
  const auto sent = Sent();
  // Nothing was cleared beforehand, so this count also relies on the fixture's setup leaving no
  // message in the list.
  ASSERT_EQ(sent.size(), 1u);
  // The edition must be the word NORMAL and not the number behind the enum value.
  EXPECT_EQ(nlohmann::json::parse(sent[0].plain)["Data"]["AppType"], "NORMAL");
}

}  // namespace
}  // namespace ludo::network
