// What every answer of the catalog changes, as tables of side effects: the overlay it takes away,
// what it stores, the slot or event it reaches, toasts and scene loads.
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <map>

#include "ConnectionFixture.h"
#include "RpcJournal.h"
#include "base/Log.h"

namespace ludo::network {
namespace {

using testing::ConnectionFixture;
using testing::Journal;
using testing::JournalListeners;
using testing::JournalStore;

// The profile each case starts from. The journal names only the fields a store changes, so these
// values decide what a row shows: a profile answer equal to this one except for 250 coins is
// journaled as "profile Coins=250". Pin is empty, so a PIN that got stored would appear as a
// change.
records::UserProfileModel LoggedIn() {
  records::UserProfileModel profile;
  profile.Guid = "g-1";
  profile.Pin = "";
  profile.UName = "Asha";
  profile.UserId = "u1";
  profile.MobNo = "9876543210";
  profile.Coins = 100;
  profile.IsActive = true;
  profile.userType = records::UserType::Registered;
  return profile;
}

// Credentials put back before each case. Their PIN 1111 differs from the 2222 of the PIN change
// case, so that row can tell the new PIN from the old one.
records::LoginReqModel StoredCredentials() {
  records::LoginReqModel credentials;
  credentials.MobNo = "9876543210";
  credentials.Pin = "1111";
  credentials.DeviceId = "device-1";
  return credentials;
}

// One server answer and the effects it must have. Rows fill the fields by position and may stop
// after effects, since the last three have defaults; a field added in the middle would shift the
// values of the rows.
struct AnswerCase {
  std::string name;
  std::string method;
  bool status;
  std::string data;
  std::string message;
  Journal effects;  // store, slot and event lines in order, then toasts, scene loads, Google sign-out
  std::string scene = "_Lobby";
  // When true, Run subscribes to gift claims before it sends the answer; without a subscriber a
  // claim only toasts and the stored coins stay as they are.
  bool gift_list_open = false;
  // Runs after the profile and credentials are put back but before the journal is cleared, so it
  // can alter the starting state without its own effects being counted.
  std::function<void()> before = nullptr;
};

// Drives a started controller over an open connection and records what each answer does to the
// store, the slots, the events and the user interface. One fixture object serves a whole table, so
// whatever Run does not reset, such as a slot set on rpc, carries over to the next row.
class RpcAnswersTest : public ConnectionFixture {
 protected:
  RpcAnswersTest() {
    // Asks the store at each call instead of keeping a copy, so the player's profile follows what
    // the latest answer stored.
    player->profile = [this] { return store->GetUserProfile(); };
    store->profile = LoggedIn();
    rpc.Start();
    BringUp();
  }

  // Plays the server. data is JSON text, so "null" becomes a null Data and not a string, and text
  // that does not parse throws here, before anything is delivered.
  void Answer(const std::string& method, bool status, const std::string& data, const std::string& message) {
    nlohmann::ordered_json answer = {{"Type", "RPC"},
                                     {"Method", method},
                                     {"Status", status},
                                     {"Data", nlohmann::ordered_json::parse(data)},
                                     {"Message", message}};
    ServerCalls("EventResponse", answer.dump());
  }

  // Runs one case from a logged-in lobby and returns its journal.
  Journal Run(const AnswerCase& c) {
    // Stored state goes back to the same start for each case; otherwise the 90 coins left by a
    // withdrawal would be the baseline of the next row.
    store->profile = LoggedIn();
    store->credentials = StoredCredentials();
    ui->scene = c.scene;
    if (c.before) c.before();
    // Clearing comes after the before step, which may itself send requests or change the store.
    journal.clear();
    ui->toasts.clear();
    ui->scenes.clear();
    ui->hidden.clear();
    ui->google_sign_outs = 0;
    // Declared outside the if so that the subscription is still held when Answer runs, and given
    // up when Run returns.
    engine::Subscription gifts;
    if (c.gift_list_open) gifts = listeners.ListenForGiftClaims();
    Answer(c.method, c.status, c.data, c.message);
    // The journal holds store, slot and event lines in the order they happened. Toasts, scene
    // loads and the sign-out are collected from the fake interface and added behind them, so a row
    // does not check whether a toast came before or after a store.
    Journal seen = journal;
    for (const auto& toast : ui->toasts) seen.push_back("toast " + toast);
    for (const auto& scene : ui->scenes) seen.push_back("scene " + scene);
    // Gives one line however often the sign-out happened.
    if (ui->google_sign_outs) seen.push_back("google sign-out");
    return seen;
  }

  // EXPECT does not stop the loop, so a single run reports each failing row under its name.
  void Expect(const std::vector<AnswerCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Run(c), c.effects);
    }
  }

  // The order of these members matters: store writes into journal, rpc is built on store, and
  // listeners refers to both rpc and journal. They are built from top to bottom and destroyed in
  // reverse.
  Journal journal;
  std::shared_ptr<JournalStore> store = std::make_shared<JournalStore>(journal);
  RpcController rpc{manager, ui, store};
  JournalListeners listeners{rpc, journal};
};

// A full profile answer that differs from LoggedIn() only in the coins and Guid passed in, so the
// journal shows just that difference.
std::string ProfileJson(double coins, std::string guid = "g-1") {
  auto profile = LoggedIn();
  profile.Coins = coins;
  profile.Guid = std::move(guid);
  return records::WriteMessage(profile);
}

// The overlay each answer takes away, whatever its Status.
const std::map<std::string, std::vector<std::string>> kHides = {
    {"getcontactusdata", {"loader"}},
    {"loginuser", {"loader"}},
    {"registeruser", {"loader"}},
    {"getotp", {"loader"}},
    {"retrievepin", {"data loader"}},
    {"pinchange", {"loader"}},
    {"getprofile", {"data loader"}},
    {"editprofile", {"data loader"}},
    {"updateprofile", {"data loader"}},
    {"currentgame", {"loader"}},
    {"n_logout", {}},
    {"getonlineplayers", {"loader"}},
    {"getonlinegamebetlist", {"data loader"}},
    {"createpvttable", {"data loader"}},
    {"joinpvttable", {"data loader"}},
    {"gamerules", {"data loader"}},
    {"getgamewindetails", {"data loader"}},
    {"notice", {"data loader"}},
    {"getheadlines", {"data loader"}},
    {"getleaderboardlist", {"data loader"}},
    {"getleaderboardlistprevious", {"data loader"}},
    {"leaderboardrules", {"data loader"}},
    {"banner_list", {}},
    {"getadv", {"data loader"}},
    {"getusercoinbalance", {}},
    {"shopplanlist", {"data loader"}},
    {"getwithdrawotp", {"loader", "data loader"}},
    {"withdrawamount", {"data loader"}},
    {"withdrawallist", {"data loader"}},
    {"withdrawcancel", {"data loader"}},
    {"getkycdata", {"data loader"}},
    {"gettranshistory", {"data loader"}},
    {"giftlist", {"data loader"}},
    {"withdrawalrequest", {"data loader"}},
    {"checkforupdate", {"data loader"}},
};

TEST_F(RpcAnswersTest, EveryAnswerTakesAwayItsOverlayWhateverItsStatus) {
  for (const auto& [method, hidden] : kHides) {
    for (bool status : {true, false}) {
      SCOPED_TRACE(method + (status ? " ok" : " refused"));
      // The case starts on the login scene, where a forced logout does nothing. The returned
      // journal is ignored; what counts is ui->hidden, which Run clears before the answer and
      // leaves filled for the check below. That check compares order too: getwithdrawotp takes
      // away "loader" first, then "data loader".
      Run({method, method, status, "null", "m", {}, "_Login"});
      EXPECT_EQ(ui->hidden, hidden);
    }
  }
}

// Takes the keys of kHides as the list of procedures, so one added there is also expected to toast
// its refusal unless it gets a row of its own below.
TEST_F(RpcAnswersTest, RefusedAnswersToastTheServerMessage) {
  // Every procedure toasts a refusal, except these.
  const std::map<std::string, Journal> different = {
      {"getcontactusdata", {}},
      {"banner_list", {}},
      {"loginuser", {"OnLoginFailed", "toast Refused"}},
      {"registeruser", {"toast Refused", "google sign-out"}},
      {"getonlinegamebetlist", {"OnResponseGetOnlineGameBetlist 0 items", "toast Refused"}},
      {"n_logout", {"forget", "toast Refused", "scene _Login"}},
  };
  for (const auto& [method, hidden] : kHides) {
    SCOPED_TRACE(method);
    const auto special = different.find(method);
    // getotp has no row in different and must leave one toast, while banner_list has an empty row
    // and must leave nothing. n_logout ends the session even though its Status is false.
    const Journal expected = special != different.end() ? special->second : Journal{"toast Refused"};
    EXPECT_EQ(Run({method, method, false, "null", "Refused"}), expected);
  }
}

// How to read the rows: a store line names the fields that changed, a slot or event line the
// fields of the record it received, and a list only its number of items.
TEST_F(RpcAnswersTest, SuccessfulAnswersStoreAndDeliverTheirRecords) {
  // Several rows check what is left alone. An empty MobNo or Guid keeps the stored value, and the
  // PIN 4321 sent at login is not stored. Null data differs by procedure: win details still call
  // their slot with 0 items and documents call theirs with an empty record, while contact data and
  // banners do nothing. Method names may come in mixed case, as GetLeaderboardListPrevious does.
  Expect({
      {"contact data stored",
       "getcontactusdata",
       true,
       R"({"BaseUrl":"https://web.test","Extra":1})",
       "",
       {"contact BaseUrl=https://web.test"}},
      {"no contact data", "getcontactusdata", true, "null", "", {}},
      {"login stores the registered profile without its PIN",
       "loginuser",
       true,
       R"({"UserId":"u1","Guid":"g-2","Pin":"4321","UName":"Asha","MobNo":"9876543210","Coins":100,"IsActive":true})",
       "",
       {"profile Guid=g-2"}},
      {"registration stores the profile",
       "registeruser",
       true,
       R"({"UserId":"u8","Guid":"g-8","IsActive":true})",
       "",
       {"profile Guid=g-8 UName=Guest UserId=u8 MobNo=null Coins=0"}},
      {"otp",
       "getotp",
       true,
       R"({"Otp":"","MobileNo":"98******10"})",
       "",
       {"OnResponseGetOtp Otp= MobileNo=98******10"}},
      {"pin recovery toasts its message too",
       "retrievepin",
       true,
       R"({"Pin":null})",
       "Code sent",
       {"OnResponseRetrievePin", "toast Code sent"}},
      {"profile refreshed",
       "getprofile",
       true,
       ProfileJson(250),
       "",
       {"profile Coins=250", "EventUserProfileUpdated", "OnResponseGetUserData UserId=u1"}},
      {"a profile without its Guid keeps the stored one",
       "getprofile",
       true,
       ProfileJson(100, ""),
       "",
       {"profile", "EventUserProfileUpdated", "OnResponseGetUserData UserId=u1"}},
      {"edited profile: only the values sent",
       "editprofile",
       true,
       R"({"UserId":"u1","UName":"Ravi","CountryId":"91","PPic":""})",
       "",
       {"profile UName=Ravi CountryId=91", "EventDelegateEditProfile"}},
      {"updated profile locks the referral code",
       "updateprofile",
       true,
       R"({"UserId":"u1","MobNo":"","Email":"asha@mail.test","ReferralCode":"R1"})",
       "",
       {"profile Email=asha@mail.test isReferralLocked=true", "EventDelegateUpdateProfile"}},
      {"players online",
       "getonlineplayers",
       true,
       R"({"Classic":"5","OneGoti":"2"})",
       "",
       {"EventGetOnlinePlayers Classic=5 OneGoti=2"}},
      {"bet list",
       "getonlinegamebetlist",
       true,
       R"([{"BetId":"b1","WinAmt":"18","BetAmt":10,"OnlinePlayer":"3"}])",
       "",
       {"OnResponseGetOnlineGameBetlist 1 items"}},
      {"private table",
       "createpvttable",
       true,
       R"({"TblId":"123456"})",
       "",
       {"OnResponseCreatePvtTable TblId=123456"}},
      {"joined private table", "joinpvttable", true, "{}", "", {"OnResponseJoinPvtTable"}},
      {"rules",
       "gamerules",
       true,
       R"([{"GameMode":"Classic","GameRules":"Roll"}])",
       "",
       {"OnResponseGetGameRules 1 items"}},
      {"no win details", "getgamewindetails", true, "null", "", {"OnResponseGetGameWinDetails 0 items"}},
      {"notice", "notice", true, R"({"Msg":"Welcome"})", "", {"OnResponseNoticeData Msg=Welcome"}},
      {"headlines",
       "getheadlines",
       true,
       R"([{"Headlines":"a"},{"Headlines":"b"}])",
       "",
       {"OnResponseGetHeadlines 2 items"}},
      {"leaderboard",
       "getleaderboardlist",
       true,
       R"({"Img":"top.png","LeaderBoardData":[]})",
       "",
       {"OnResponseGetLeaderboardList Img=top.png LeaderBoardData=[]"}},
      {"previous month, unasked",
       "GetLeaderboardListPrevious",
       true,
       R"([{"MonthYear":"11-2026","Players":[]}])",
       "",
       {"OnResponseGetLeaderboardPrevMonthData 1 items"}},
      {"leaderboard rules",
       "leaderboardrules",
       true,
       R"({"Msg":"Points"})",
       "",
       {"OnResponseGetLeaderboardRules Msg=Points"}},
      {"banners pushed",
       "banner_list",
       true,
       R"([{"Id":"1","Url":"https://x.test","Img":"b.png"}])",
       "",
       {R"(banners [{"Id":"1","Url":"https://x.test","Img":"b.png"}])"}},
      {"no banners", "banner_list", true, "null", "", {}},
      {"advertisement",
       "getadv",
       true,
       R"({"AdUrl":"https://ad.test"})",
       "",
       {R"(advertisement {"AdUrl":"https://ad.test"})"}},
      {"balance",
       "getusercoinbalance",
       true,
       R"({"UserId":"u1","Coins":120,"WinCoin":20})",
       "",
       {"OnResponseGetUserCoinBalance UserId=u1 Coins=120 WinCoin=20"}},
      {"shop plans", "shopplanlist", true, "[]", "", {"OnResponseGetShopPlan 0 items"}},
      {"withdrawal code", "getwithdrawotp", true, R"({"Otp":""})", "", {"OnResGetWithdrawOtp Otp="}},
      {"withdrawal lowers the stored balance",
       "withdrawamount",
       true,
       R"({"Coins":90})",
       "",
       {"profile Coins=90", "EventWithdrawAmount 90.0"}},
      {"withdrawal history",
       "withdrawallist",
       true,
       R"([{"Id":3,"Action":"Pending"}])",
       "",
       {"OnResponseWithdrawlList 1 items"}},
      {"withdrawal cancelled",
       "withdrawcancel",
       true,
       R"({"Id":3,"Action":"Cancelled"})",
       "",
       {"OnResponseCancelWithdraw Id=3 Action=Cancelled"}},
      {"documents pending",
       "getkycdata",
       true,
       R"({"KycStatus":"Pending"})",
       "",
       {"OnResponseGetKycData KycStatus=Pending"}},
      {"no documents", "getkycdata", true, "null", "", {"OnResponseGetKycData"}},
      {"transactions",
       "gettranshistory",
       true,
       R"({"PageNo":1,"TotalPage":3,"List":[]})",
       "",
       {"OnResponseGetTransactionHistory PageNo=1 TotalPage=3 List=[]"}},
      {"gift list cached",
       "giftlist",
       true,
       R"([{"Id":"g1","Name":"Mug","Pic":"m.png","Cost":"50"}])",
       "",
       {R"(gifts [{"Id":"g1","Name":"Mug","Pic":"m.png","Cost":"50"}])"}},
      {"gift claimed on the open gift list",
       "withdrawalrequest",
       true,
       R"({"UserId":"u1","Coins":40})",
       "Gift claimed",
       {"profile Coins=40", "EventDelegateClaimGiftRes UserId=u1 Coins=40", "toast Gift claimed"},
       "_Lobby",
       true},
      {"update check",
       "checkforupdate",
       true,
       R"({"IsForcefulUpdate":true,"UpdatedAndroidAppVersion":1.5})",
       "",
       {"OnResponseUpdateApp UpdatedAndroidAppVersion=1.5 IsForcefulUpdate=true"}},
  });
}

// Rows where a small difference in the answer changes the outcome. An empty lobby id loads no
// game, an empty message gives no toast, and KycStatus is compared without regard to case. For
// approved documents the slot is called before IsKYC is stored.
TEST_F(RpcAnswersTest, EdgeCasesOfTheCatalog) {
  // The fields shared by the three rows that load a game, without braces: each row puts its
  // RoomName in front and closes the object.
  const std::string game = R"("LobbyId":"l1","RoomId":"r1","IsSearchingEnable":true,"MaxPlayer":2,"Bet":10)";
  // The length of RoomName chooses the table: 10 characters make it private, 11 make it an online
  // one, whose journal line has no gameType. Code points are counted, not bytes: the third name
  // has 4 Devanagari code points, a space and 5 digits, which is 10, although it takes 18 bytes in
  // UTF-8.
  Expect({
      {"room name of 10 characters: a private table",
       "currentgame",
       true,
       R"({"RoomName":"1234567890",)" + game + "}",
       "",
       {"table MaxPlayer=2 gameType=PRIVATE BetAmount=10 IsJoinRoom=true LobbyId=l1 RoomId=r1 "
        "IsSearchingEnable=true",
        "scene _Game"}},
      {"room name of 11 characters: an online table",
       "currentgame",
       true,
       R"({"RoomName":"12345678901",)" + game + "}",
       "",
       {"table MaxPlayer=2 BetAmount=10 IsJoinRoom=true LobbyId=l1 RoomId=r1 IsSearchingEnable=true",
        "scene _Game"}},
      {"ten characters as a reader counts them",
       "currentgame",
       true,
       R"({"RoomName":"\u0930\u093e\u091c\u0942 12345",)" + game + "}",
       "",
       {"table MaxPlayer=2 gameType=PRIVATE BetAmount=10 IsJoinRoom=true LobbyId=l1 RoomId=r1 "
        "IsSearchingEnable=true",
        "scene _Game"}},
      {"empty lobby id: stay in the lobby",
       "currentgame",
       true,
       R"({"RoomName":"1234","LobbyId":"","RoomId":"r1","MaxPlayer":2})",
       "",
       {}},
      {"no game in progress", "currentgame", true, "null", "", {}},
      {"refused without a message: silent", "currentgame", false, "null", "", {}},
      {"inactive account in the lobby: back to login without credentials",
       "getprofile",
       true,
       R"({"UserId":"u1","IsActive":false})",
       "Account disabled",
       {"forget", "toast Account disabled", "scene _Login"}},
      {"forced logout in the lobby",
       "N_Logout",
       true,
       "null",
       "Logged in elsewhere",
       {"forget", "toast Logged in elsewhere", "scene _Login"}},
      {"forced logout on the login scene changes nothing",
       "n_logout",
       true,
       "null",
       "Logged in elsewhere",
       {},
       "_Login"},
      {"gift claimed with no gift list listening: toast only",
       "withdrawalrequest",
       true,
       R"({"Coins":40})",
       "Gift claimed",
       {"toast Gift claimed"}},
      {"documents \"Approved\"",
       "getkycdata",
       true,
       R"({"KycStatus":"Approved"})",
       "",
       {"OnResponseGetKycData KycStatus=Approved", "profile IsKYC=true"}},
      {"documents \"APPROVED\"",
       "getkycdata",
       true,
       R"({"KycStatus":"APPROVED"})",
       "",
       {"OnResponseGetKycData KycStatus=APPROVED", "profile IsKYC=true"}},
      {"PIN change: credentials keep the number and the new PIN",
       "pinchange",
       true,
       R"({"Pin":null,"MobNo":"9876543210","UserId":"u1"})",
       "",
       {"credentials MobNo=9876543210 Pin=2222", "OnResponseChangePassword MobNo=9876543210 UserId=u1"},
       "_Lobby",
       false,
       [this] {
         // The answer's Pin is null, so the 2222 that ends up in the credentials can only come
         // from this request, which the controller has to remember until the answer arrives.
         records::ChangePinReqModel change{std::string("u1"), std::string("1111"), std::string("2222")};
         // This slot writes its line when the answer arrives, after Run has cleared the journal,
         // so the line counts for this case.
         rpc.ChangePassword(change, [this](const records::ChangePinResModel& a) {
           journal.push_back("OnResponseChangePassword" + testing::Changes(a));
         });
       }},
      {"PIN change without stored credentials stores none",
       "pinchange",
       true,
       R"({"Pin":"","MobNo":"9876543210","UserId":"u1"})",
       "",
       {},
       "_Lobby",
       false,
       [this] {
         // Run has just put the credentials back, so they are taken away here; the answer must not
         // create new ones.
         store->credentials.reset();
         // The row above left its slot on the same controller. Without this line it would add an
         // OnResponseChangePassword entry to this row.
         rpc.OnResponseChangePassword = nullptr;
       }},
  });
}

// Follows a login through its two server steps. The answer stores the profile and sends
// ConnectUser; only the server's OnConnectUser then calls the login slot and asks for the game in
// progress.
TEST_F(RpcAnswersTest, LoginConnectsTheUserWithItsGuidThenAsksForTheGameInProgress) {
  // With the web side set, the login also posts the device data, which is checked below.
  rpc.SetWeb(http, device, "https://web.test", "1.0.0");
  // No profile is stored at the start, so the one found after the answer must have come from it.
  store->profile.reset();
  std::vector<std::string> slots;
  records::LoginReqModel login = StoredCredentials();
  rpc.LoginUser(
      login, [&](const records::UserProfileModel& p) { slots.push_back("login " + p.UserId.value_or("")); },
      [&] { slots.push_back("failed"); });
  Answer("loginuser", true, R"({"UserId":"u5","Guid":"g-5","IsActive":true})", "");
  // ASSERT leaves the test here if nothing was stored, since the next line reads through the
  // optional.
  ASSERT_TRUE(store->profile);
  EXPECT_EQ(store->profile->userType, records::UserType::Registered);
  ASSERT_EQ(http.CountSent("api/update-device-info"), 1);
  EXPECT_NE(http.sent.back().body.find("UserId=u5"), std::string::npos) << http.sent.back().body;
  EXPECT_NE(http.sent.back().body.find("Guid=g-5"), std::string::npos) << http.sent.back().body;
  auto sent = Sent();
  ASSERT_FALSE(sent.empty());
  // ConnectUser must be the latest call, with the ids u5 and g-5 that were not known before the
  // answer.
  EXPECT_EQ(sent.back().method, "ConnectUser");
  const auto actor = nlohmann::json::parse(sent.back().plain);
  EXPECT_EQ(actor["UserId"], "u5");
  EXPECT_EQ(actor["Guid"], "g-5");
  EXPECT_TRUE(slots.empty()) << "the slot waits for the server to confirm the user";

  // The server's confirmation releases the login slot, and the currentgame request goes out for
  // the same user.
  ServerCalls("OnConnectUser", "{}");
  EXPECT_EQ(slots, (std::vector<std::string>{"login u5"}));
  sent = Sent();
  const auto asked = nlohmann::json::parse(sent.back().plain);
  EXPECT_EQ(asked["Method"], "currentgame");
  EXPECT_EQ(asked["Data"], nlohmann::json::parse(R"({"UserId":"u5"})"));
}

TEST_F(RpcAnswersTest, RegistrationConnectsTheUserButAsksForNoGame) {
  std::vector<std::string> slots;
  rpc.RegisterUser({}, [&](const records::UserProfileModel& p) {
    slots.push_back("registered " + p.UserId.value_or(""));
  });
  Answer("registeruser", true, R"({"UserId":"u6","Guid":"g-6","IsActive":true})", "");
  // Counted after ConnectUser has gone out, so a higher number later can only be a reaction to
  // OnConnectUser.
  const std::size_t before = log->sent.size();
  ServerCalls("OnConnectUser", "{}");
  EXPECT_EQ(slots, (std::vector<std::string>{"registered u6"}));
  EXPECT_EQ(log->sent.size(), before) << "nothing more is sent after a registration";
}

TEST_F(RpcAnswersTest, ARefusedUserConnectionCallsNoSlot) {
  int called = 0;
  // Both callbacks raise the same counter, so a final 0 rules out the failure slot as well as the
  // success one.
  rpc.LoginUser(
      {}, [&](const records::UserProfileModel&) { ++called; }, [&] { ++called; });
  Answer("loginuser", true, R"({"UserId":"u5","Guid":"g-5","IsActive":true})", "");
  const std::size_t before = log->sent.size();
  ServerCalls("OnConnectUserFailed", "{}");
  EXPECT_EQ(called, 0);
  // A refusal must not set off the currentgame request that follows a confirmed login.
  EXPECT_EQ(log->sent.size(), before);
}

// Sends and receives messages holding PINs, one-time codes and Guids with logging at its most
// detailed, then searches the captured lines for them. Most values belong to a single procedure,
// so a hit shows where to look.
TEST_F(RpcAnswersTest, NoPinCodeOrGuidReachesTheLog) {
  // Keeps the last 512 messages and overwrites older ones, so the calls below must log fewer than
  // that for the search to cover them.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512);
  spdlog::default_logger()->sinks().push_back(sink);
  const auto level = spdlog::get_level();
  // Trace is the lowest level of spdlog, so the runtime level holds no line back.
  spdlog::set_level(spdlog::level::trace);

  records::LoginReqModel login = StoredCredentials();
  login.Pin = "1593";
  rpc.LoginUser(login, nullptr, nullptr);
  records::RegisterReqModel registration;
  registration.PIN = "7788";
  registration.Otp = "7788";
  rpc.RegisterUser(registration, nullptr);
  rpc.GetOtp({std::string("9876543210"), std::string("Asha"), std::string("6655"), std::nullopt}, nullptr);
  rpc.ChangePassword({std::string("u1"), std::string("1357"), std::string("2468")}, nullptr);
  records::WithdrawAmountReqModel withdraw;
  withdraw.Otp = "9191";
  rpc.WithdrawAmount(withdraw);
  rpc.GetUserCoinBalance(nullptr);  // carries the stored Guid g-1
  // Now the incoming direction: a login answer with a PIN and a new Guid, then a one-time code and
  // the changed PIN.
  Answer("loginuser", true, R"({"UserId":"u1","Guid":"g-secret","Pin":"1593","IsActive":true})", "");
  Answer("getotp", true, R"({"Otp":"8080"})", "");
  Answer("pinchange", true, R"({"Pin":"2468","MobNo":"9876543210"})", "");

  // Level and sinks belong to the process, not to this test. They are put back before the checks,
  // because a failed ASSERT leaves the function at once and later tests would go on logging into
  // this buffer.
  spdlog::set_level(level);
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
  const auto lines = sink->last_formatted();
  // With no lines captured, the loop below would pass without checking anything.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    for (const char* secret : {"1593", "7788", "6655", "1357", "2468", "9191", "g-1", "g-secret", "8080"}) {
      // Looks for a substring, so a value buried in a longer message or in JSON text is found too.
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
    }
  }
}

}  // namespace
}  // namespace ludo::network
