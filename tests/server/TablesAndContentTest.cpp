// The table and content procedures through real hub connections against a running server, and
// the operators' "disable" reaching a logged-in client while the server runs.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ServerFixture.h"
#include "server/Options.h"
#include "server/services/ContentService.h"
#include "server/services/ContentStore.h"
#include "server/services/TableService.h"
#include "server/services/WalletStore.h"
#include "server/store/Database.h"
#include "support/StoredAccounts.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using namespace std::chrono;

// 10 January 2027, noon UTC: last month is in another year.
const std::int64_t kNow =
    duration_cast<seconds>((sys_days(year(2027) / January / 10) + hours(12)).time_since_epoch()).count();
// One hour before the month ends in UTC. Month limits taken from a zone a few hours ahead of UTC
// would put this moment in January and fail the tests that use it.
const std::int64_t kDecember =
    duration_cast<seconds>((sys_days(year(2026) / December / 31) + hours(23)).time_since_epoch()).count();

// These accounts are written straight into the database, so no test has to register them.
// ConnectUser is then sent with the user id and the last field, the session id.
const StoredAccount kAlice{"u-alice", "9876543210", "Alice", "0f0e0d0c-aaaa-4bbb-8ccc-111111111111"};
const StoredAccount kBob{"u-bob", "9123456789", "Bob", "0f0e0d0c-aaaa-4bbb-8ccc-222222222222"};

// Adds to the server fixture a clock that stands still at kNow, accounts stored directly, and
// helpers that ask one procedure or write coins and game results. The helpers open the database
// file a second time while the server is running on it, so a test can prepare data without a
// procedure for it.
class TablesAndContent : public ServerFixture {
 protected:
  // Runs after the fixture has set its own clock and replaces it, so moving wall_clock_ has no
  // effect in these tests. The version is set as text, yet the app gets it as a number, which the
  // version check case below compares.
  void Configure(server::ServerOptions& options) override {
    options.wall_clock = [] { return kNow; };
    options.settings.version.updated_android_version = "2.4";
    options.settings.version.android_app_link = "https://example.org/ludo.apk";
  }

  std::filesystem::path DatabaseFile() const { return dir_.path() / "data" / "ludo-server.db"; }

  // Stores the account and then connects as it. For a further connection of an account that is
  // already stored, call ConnectAs alone.
  std::unique_ptr<HubTestClient> SignIn(const StoredAccount& account) {
    StoreAccount(DatabaseFile(), account);
    return ConnectAs(account);
  }

  // A new connection of a stored account.
  std::unique_ptr<HubTestClient> ConnectAs(const StoredAccount& account) {
    // The checks here are EXPECTs because the function returns a value, which ASSERT does not
    // allow. After a failure the caller still gets the client, and the test goes on with it.
    auto client = Client();
    EXPECT_TRUE(client->Connect().ok());
    json actor = {{"UserId", account.user_id}, {"IpAddress", nullptr}, {"Lat", 0}, {"Long", 0},
                  {"DeviceId", "d1"},          {"Guid", account.guid}};
    EXPECT_TRUE(client->Call("ConnectUser", actor.dump()).ok());
    EXPECT_TRUE(client->Expect("OnConnectUser").ok());
    return client;
  }

  // One procedure; the plain "EventResponse" that answers it.
  static json Ask(HubTestClient& client, const std::string& method, const json& data) {
    // The whole envelope is sent, with null for the room fields, as these procedures belong to no
    // room. The answer is taken by the name "EventResponse" only, and pushes such as the banner
    // list use the same name. A push that still waits would be taken for the answer, so read it
    // first.
    json rpc = {{"Type", "RPC"},      {"RoomId", nullptr}, {"LobbyId", nullptr}, {"Method", method},
                {"Message", nullptr}, {"Data", data},      {"Status", false},    {"ActionCode", 0}};
    EXPECT_TRUE(client.Call("OnRequestEvent", rpc.dump()).ok());
    auto answer = client.Expect("EventResponse");
    EXPECT_TRUE(answer.ok()) << method;
    // A missing answer becomes a null JSON value, after the EXPECT above has recorded the failure
    // with the method's name.
    return answer.ok() ? json::parse(answer->plain) : json();
  }

  // Coins in the user's deposit (a private table's creator must hold its stake).
  void Credit(const std::string& user, std::int64_t coins) {
    // An ASSERT in here ends only this helper, not the test that called it.
    auto db = server::Database::Open(DatabaseFile());
    ASSERT_TRUE(db.ok());
    // The wallet counts in paise, a hundred to the coin: 50 coins are stored as 5000. Both layers
    // of the result are checked, since the call can succeed and still hold no value.
    auto paid = server::WalletStore(**db).Apply({user, server::Pot::Deposit, coins * 100, "Test credit", ""}, kNow);
    ASSERT_TRUE(paid.ok() && paid->has_value());
  }

  // A join of the private table by its code, as the app's join page makes it; the room reply.
  // `method` "3" joins by name; "1" is how the table's creator opens the room.
  static std::string JoinByCode(HubTestClient& client, const std::string& code, const std::string& method = "3") {
    // The options and the envelope stay the same for each call; only the code and the method
    // differ. The outcome comes back as text: "joined", the server's refusal, or "no reply: " with
    // the client's error, so that a test can compare all three with one EXPECT_EQ.
    json options = {{"MaxPlayers", 2}, {"PlayerTtl", 120}, {"EmptyRoomTtl", 360},
                    {"CustomRoomProperties", {{"TableInfo", "{}"}}}, {"PlayerProperties", {{"profile", "{}"}}}};
    json request = {{"lobby", "PRIVATE"}, {"roomName", code}, {"Plugin", "LudoPlugin"}, {"IsPublicRoom", "False"},
                    {"roomOptions", options.dump()}, {"Method", method}, {"LobbyId", ""}, {"RoomId", ""}};
    EXPECT_TRUE(client.Call("JoinRoom", request.dump()).ok());
    // A call's replies come before its result: one of the two waits already.
    if (client.Receives("OnRoomJoined", std::chrono::milliseconds(0))) return "joined";
    // With no OnRoomJoined waiting, the refusal is the only reply left to look for.
    auto failed = client.Expect("OnRoomJoinFailed");
    if (!failed.ok()) return "no reply: " + failed.error().message;
    // A refusal without a "Msg" shows up as "?" instead of throwing.
    return json::parse(failed->plain).value("Msg", std::string("?"));
  }

  // Writes one finished game as if it had been played. Room, stake and length are fixed: 5000
  // paise, which is 50 coins, and 600 seconds. The prize comes last here so that it can be left
  // out for a lost game, but the stored record has it before the points.
  void AddResult(const std::string& user, const std::string& win_type, std::int64_t rank, std::int64_t points,
                 std::int64_t finished_at, std::int64_t win_paise = 0) {
    auto db = server::Database::Open(DatabaseFile());
    ASSERT_TRUE(db.ok());
    auto added = server::ContentStore(**db).AddGameResult(
        {"room-1", user, win_type, 5000, rank, win_paise, points, finished_at - 600, finished_at});
    ASSERT_TRUE(added.ok()) << added.error().message;
  }
};

// One row of the table below: what to send and what must come back. A null check means that only
// the type and the status of the answer are compared.
struct ProcedureCase {
  const char* name;
  const char* method;
  json data;  // "UserId" is the caller's unless the case names one
  bool status;
  std::function<void(const json& answer)> check;  // the whole "EventResponse"
};

// Runs the cases in order, on one connection and one database, so a case sees what earlier ones
// stored: the replaced push token needs the first token before it. What the cases left behind is
// checked in the database at the end.
TEST_F(TablesAndContent, EveryProcedureAnswersWhatTheAppReads) {
  auto alice = SignIn(kAlice);
  // 50 coins cover the private table with a stake of 50 and fall short of the one with 100, which
  // is how the two cases get their different answers.
  Credit(kAlice.user_id, 50);
  // The port is chosen when the server starts, so the expected address has to be put together
  // here.
  const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/";
  // Makes a check that compares only the answer's message. It keeps the pointer, not a copy, which
  // is enough for the string literals passed to it.
  auto message = [](const char* text) { return [text](const json& a) { EXPECT_EQ(a["Message"], text); }; };

  // A nullptr in the data column is sent as a JSON null, and json::object() as an empty object;
  // procedures without parameters are tried with either.
  const std::vector<ProcedureCase> cases = {
      {"contact data and switches",
       "getcontactusdata",
       {{"AppVer", "2.3"}, {"Platform", "Android"}},
       true,
       [&](const json& a) {
         EXPECT_EQ(a["Data"]["BaseUrl"], base);
         EXPECT_EQ(a["Data"]["IsAddCoinVisible"], false);  // cash features are off by default
         EXPECT_EQ(a["Data"]["IsWithdrawVisible"], false);
         EXPECT_EQ(a["Data"]["IsLeaderboardVisible"], true);
         EXPECT_EQ(a["Data"]["BrandName"], "Ludo Vemba");
         EXPECT_TRUE(a["Data"]["SupportContact"].is_null());
         EXPECT_EQ(a["Data"]["Bonus"], 0);
       }},
      {"game rules by mode", "gamerules", nullptr, true,
       [](const json& a) {
         // The ASSERT leaves only this lambda, but it does so before the elements are read, so a
         // list that is too short is reported and not indexed.
         ASSERT_EQ(a["Data"].size(), 2u);
         EXPECT_EQ(a["Data"][0]["GameMode"], "CLASSIC");
         EXPECT_EQ(a["Data"][1]["GameMode"], "QUICK");
         EXPECT_FALSE(a["Data"][1]["GameRules"].get<std::string>().empty());
       }},
      {"leaderboard rules", "leaderboardrules", nullptr, true,
       [](const json& a) { EXPECT_FALSE(a["Data"]["Msg"].get<std::string>().empty()); }},
      {"version check", "checkforupdate", json::object(), true,
       [](const json& a) {
         // The setting was the text "2.4"; the app reads a number.
         EXPECT_DOUBLE_EQ(a["Data"]["UpdatedAndroidAppVersion"].get<double>(), 2.4);
         EXPECT_EQ(a["Data"]["AndroidAppLink"], "https://example.org/ludo.apk");
         EXPECT_EQ(a["Data"]["IsForcefulUpdate"], false);
       }},
      {"no notice yet", "notice", json::object(), true,
       [](const json& a) { EXPECT_EQ(a["Data"]["Msg"], ""); }},
      {"no headlines yet",
       "getheadlines",
       {{"UserId", kAlice.user_id}},
       true,
       [](const json& a) { EXPECT_EQ(a["Data"], json::array()); }},
      {"no advertisement",
       "getadv",
       {{"UserId", kAlice.user_id}},
       true,
       [](const json& a) { EXPECT_TRUE(a["Data"].is_null()); }},
      {"stakes of a two-player lobby",
       "getonlinegamebetlist",
       {{"UserId", kAlice.user_id}, {"Lobby", "ONLINE_CLASSIC_2"}, {"Players", 2}, {"AppType", "NORMAL"}},
       true,
       [](const json& a) {
         // Six entries, one for each default stake from 10 to 500, in rising order.
         ASSERT_EQ(a["Data"].size(), 6u);
         // The prize is nine tenths of all stakes: two players at 10 put in 20 and the winner gets
         // 18. The cases below follow the same sum, with 4 * 25 = 100 giving 90 and 3 * 10 = 30
         // giving 27. The prize and the player count are texts, the stake is a number, and the id
         // is the lobby with the stake appended.
         EXPECT_EQ(a["Data"][0], json({{"BetId", "ONLINE_CLASSIC_2_10"},
                                       {"WinAmt", "18"},
                                       {"BetAmt", 10},
                                       {"OnlinePlayer", "0"}}));
         EXPECT_EQ(a["Data"][5]["BetAmt"], 500);
       }},
      {"four players share a bigger prize",
       "getonlinegamebetlist",
       {{"UserId", kAlice.user_id}, {"Lobby", "ONLINE_QUICK_4"}, {"Players", 4}, {"AppType", "NORMAL"}},
       true,
       [](const json& a) { EXPECT_EQ(a["Data"][1]["WinAmt"], "90"); }},
      {"the GOLD edition has its own stakes",
       "getonlinegamebetlist",
       {{"UserId", kAlice.user_id}, {"Lobby", "ONLINE_CLASSIC_2"}, {"Players", 2}, {"AppType", "GOLD"}},
       true,
       [](const json& a) { EXPECT_EQ(a["Data"][0]["BetAmt"], 100); }},
      {"private stakes with the seat count from the lobby",
       "getonlinegamebetlist",
       {{"UserId", kAlice.user_id}, {"Lobby", "PRIVATE_CLASSIC_3"}, {"Players", 0}, {"AppType", "NORMAL"}},
       true,
       [](const json& a) { EXPECT_EQ(a["Data"][0]["WinAmt"], "27"); }},
      {"an unknown lobby",
       "getonlinegamebetlist",
       {{"Lobby", "ONLINE_CLASSIC_9"}, {"AppType", "NORMAL"}},
       false,
       message("There are no tables of that kind.")},
      {"an unknown edition",
       "getonlinegamebetlist",
       {{"Lobby", "ONLINE_CLASSIC_2"}, {"AppType", "PLATINUM"}},
       false,
       nullptr},
      {"a private table",
       "createpvttable",
       {{"UserId", kAlice.user_id}, {"BetAmount", 50.0}, {"Players", 4}},
       true,
       [](const json& a) {
         // The code is ten digits and does not start with a zero, so it lies between 1000000000
         // and 9999999999.
         const std::string code = a["Data"]["TblId"];
         EXPECT_EQ(code.size(), 10u);
         EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
         EXPECT_NE(code[0], '0');
       }},
      {"a private table above the balance",
       "createpvttable",
       {{"BetAmount", 100}, {"Players", 2}},
       false,
       message("Insufficient coin to play game!")},
      {"a private table without a stake",
       "createpvttable",
       {{"BetAmount", 0}, {"Players", 2}},
       false,
       message("Please select your bet amount!")},
      {"a stake the server does not offer",
       "createpvttable",
       {{"BetAmount", 33}, {"Players", 2}},
       false,
       message("Please select your bet amount!")},
      {"a fractional stake", "createpvttable", {{"BetAmount", 10.5}, {"Players", 2}}, false, nullptr},
      {"five seats",
       "createpvttable",
       {{"BetAmount", 10}, {"Players", 5}},
       false,
       message("A private table has 2, 3 or 4 seats.")},
      {"no unfinished game",
       "currentgame",
       {{"UserId", kAlice.user_id}},
       true,
       [](const json& a) { EXPECT_TRUE(a["Data"].is_null()); }},
      {"players online", "getonlineplayers", nullptr, true,
       [](const json& a) {
         // The counts are texts. "OneGoti" is the app's key for the QUICK lobbies, as the test
         // with seated players shows.
         EXPECT_EQ(a["Data"], json({{"Classic", "0"}, {"OneGoti", "0"}}));
       }},
      {"an empty month",
       "getleaderboardlist",
       {{"UserId", kAlice.user_id}, {"Time", "CurrentMonth"}},
       true,
       [](const json& a) {
         EXPECT_EQ(a["Method"], "getleaderboardlist");
         EXPECT_EQ(a["Data"]["LeaderBoardData"], json::array());
         EXPECT_FALSE(a["Data"]["Rules"].get<std::string>().empty());
       }},
      {"last month answers under its own name",
       "getleaderboardlist",
       {{"UserId", kAlice.user_id}, {"Time", "LastMonth"}},
       true,
       [](const json& a) {
         // The answer for last month differs in two ways from the one for the current month: it
         // carries another method name, and its data is a plain list, not an object with the rules
         // beside it.
         EXPECT_EQ(a["Method"], "getleaderboardlistprevious");
         EXPECT_EQ(a["Data"], json::array());
       }},
      {"a period that is none", "getleaderboardlist", {{"Time", "NextYear"}}, false, nullptr},
      {"no wins yet",
       "getgamewindetails",
       {{"UserId", kAlice.user_id}, {"WinType", "TWO_PLAYER"}},
       true,
       [](const json& a) { EXPECT_EQ(a["Data"], json::array()); }},
      {"wins of no kind", "getgamewindetails", {{"WinType", "EIGHT_PLAYER"}}, false, nullptr},
      {"a push token",
       "updatefcmtoken",
       {{"UserId", kAlice.user_id}, {"DeviceId", "d1"}, {"DeviceToken", "tok-1"}},
       true,
       nullptr},
      {"a push token replaced",
       "updatefcmtoken",
       {{"UserId", kAlice.user_id}, {"DeviceId", "d1"}, {"DeviceToken", "tok-2"}},
       true,
       nullptr},
      {"a push token without a device", "updatefcmtoken", {{"DeviceToken", "tok"}}, false, nullptr},
      {"another user's name in the request",
       "getgamewindetails",
       {{"UserId", kBob.user_id}, {"WinType", "TWO_PLAYER"}},
       false,
       nullptr},
  };
  // The trace adds the case's name to each failure, including those inside its check, and the loop
  // goes on to the next case after a failed EXPECT.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json answer = Ask(*alice, c.method, c.data);
    EXPECT_EQ(answer["Type"], "RPC");
    EXPECT_EQ(answer["Status"], c.status) << answer.dump();
    if (c.check) c.check(answer);
  }

  // The client goes first, then the server, so nothing is still writing when the tables are read.
  // TearDown stops the server once more, so a second Stop has to be harmless.
  alice.reset();
  server_.Stop();
  auto db = server::Database::Open(DatabaseFile());
  ASSERT_TRUE(db.ok());
  auto tokens = (*db)->Query("SELECT user_id, device_id, token FROM push_tokens");
  ASSERT_TRUE(tokens.ok());
  // One row for two accepted tokens: the second replaced the first, as user and device were the
  // same. The request without a device left nothing.
  ASSERT_EQ(tokens->size(), 1u);
  EXPECT_EQ((*tokens)[0].Text(2), "tok-2");
  auto tables = (*db)->Query("SELECT user_id, players, bet_paise FROM private_tables");
  ASSERT_TRUE(tables.ok());
  // The refused requests must leave no row, so only the four-seat table is here, with its stake of
  // 50.0 coins stored as 5000 paise.
  ASSERT_EQ(tables->size(), 1u);
  EXPECT_EQ((*tables)[0].Text(0), kAlice.user_id);
  EXPECT_EQ((*tables)[0].Int(1), 4);
  EXPECT_EQ((*tables)[0].Int(2), 5000);
}

// The stranger has an open connection but never sends ConnectUser, so the connection speaks for no
// user. It still gets a proper answer to each request, with a false status.
TEST_F(TablesAndContent, ProceduresOfPlayersNeedALogin) {
  auto stranger = Client();
  ASSERT_TRUE(stranger->Connect().ok());
  for (const char* method :
       {"notice", "getheadlines", "getonlinegamebetlist", "createpvttable", "currentgame", "getonlineplayers",
        "getleaderboardlist", "getgamewindetails", "updatefcmtoken", "getadv"}) {
    SCOPED_TRACE(method);
    json answer = Ask(*stranger, method, json::object());
    EXPECT_EQ(answer["Status"], false);
  }
  // The app asks for its configuration before anyone logs in.
  EXPECT_EQ(Ask(*stranger, "getcontactusdata", json::object())["Status"], true);
}

TEST_F(TablesAndContent, RoomCodesAreUniqueAndCappedPerUser) {
  auto alice = SignIn(kAlice);
  // Ten tables with a stake of 10 are opened on a credit of 10 coins: creating a table checks that
  // the stake is there but does not take it.
  Credit(kAlice.user_id, 10);
  std::set<std::string> codes;
  for (int i = 0; i < 10; ++i) {
    json answer = Ask(*alice, "createpvttable", {{"BetAmount", 10}, {"Players", 2}});
    ASSERT_EQ(answer["Status"], true) << answer.dump();
    codes.insert(answer["Data"]["TblId"].get<std::string>());
  }
  // The set drops duplicates, so ten entries mean ten different codes.
  EXPECT_EQ(codes.size(), 10u);
  // The tenth table was still accepted and the eleventh is refused. The server's clock stands
  // still, so no time passes between the requests that the cap could forgive.
  json refused = Ask(*alice, "createpvttable", {{"BetAmount", 10}, {"Players", 2}});
  EXPECT_EQ(refused["Status"], false);
  EXPECT_EQ(refused["Message"], "You have created too many private tables. Try again later.");
}

// Seats one player in a CLASSIC and one in a QUICK lobby, then reads the counts in both places
// where the app shows them: in total by mode, and for each stake of a lobby.
TEST_F(TablesAndContent, SeatedPlayersAreCountedByLobbyAndMode) {
  auto alice = SignIn(kAlice);
  auto bob = SignIn(kBob);
  json options = {{"MaxPlayers", 4},
                  {"PlayerTtl", 120},
                  {"EmptyRoomTtl", 360},
                  {"CustomRoomProperties", {{"TableInfo", "{}"}}},
                  {"PlayerProperties", {{"profile", "{}"}}}};
  // The lambda returns nothing so that ASSERT can be used in it; a failed join ends the lambda,
  // and the counts below then fail too.
  auto join = [&](HubTestClient& client, const char* lobby, const char* room) {
    json request = {{"lobby", lobby},
                    {"roomName", room},
                    {"Plugin", "LudoPlugin"},
                    {"IsPublicRoom", "True"},
                    {"roomOptions", options.dump()},
                    {"Method", "1"}};
    ASSERT_TRUE(client.Call("JoinRoom", request.dump()).ok());
    ASSERT_TRUE(client.Expect("OnRoomJoined").ok());
  };
  // The lobby of a room carries the stake as its last part, while the stake list is asked for
  // without it. Alice sits at stake 25 and Bob at stake 10.
  join(*alice, "ONLINE_CLASSIC_2_25", "ONLINE_CLASSIC_25");
  join(*bob, "ONLINE_QUICK_4_10", "ONLINE_QUICK_10");

  EXPECT_EQ(Ask(*alice, "getonlineplayers", nullptr)["Data"], json({{"Classic", "1"}, {"OneGoti", "1"}}));
  json stakes = Ask(*alice, "getonlinegamebetlist",
                    {{"Lobby", "ONLINE_CLASSIC_2"}, {"Players", 2}, {"AppType", "NORMAL"}});
  // Bob also plays for 10, but in a QUICK lobby for four, so he must not be counted in this list.
  EXPECT_EQ(stakes["Data"][0]["OnlinePlayer"], "0");  // stake 10
  EXPECT_EQ(stakes["Data"][1]["OnlinePlayer"], "1");  // stake 25
}

// Follows a code from the created table to two players in one room. The host has to join first,
// because a code has no room until its creator opens it.
TEST_F(TablesAndContent, APrivateTableCodeNamesTheRoomFriendsJoin) {
  auto host = SignIn(kAlice);
  // Exactly the stake, which is enough: the balance may equal it.
  Credit(kAlice.user_id, 25);
  auto friend_ = SignIn(kBob);
  json created = Ask(*host, "createpvttable", {{"BetAmount", 25}, {"Players", 2}});
  ASSERT_EQ(created["Status"], true);
  const std::string code = created["Data"]["TblId"];
  json options = {{"MaxPlayers", 2},
                  {"PlayerTtl", 120},
                  {"EmptyRoomTtl", 360},
                  {"CustomRoomProperties", {{"TableInfo", "{}"}}},
                  {"PlayerProperties", {{"profile", "{}"}}}};
  // Both players send the same request with method "1". The first call opens the room under the
  // code, the second finds it there.
  auto request = [&](const char* method) {
    return json({{"lobby", "PRIVATE"},
                 {"roomName", code},
                 {"Plugin", "LudoPlugin"},
                 {"IsPublicRoom", "False"},
                 {"roomOptions", options.dump()},
                 {"Method", method}})
        .dump();
  };
  ASSERT_TRUE(host->Call("JoinRoom", request("1")).ok());
  auto room = host->Expect("OnRoomJoined");
  ASSERT_TRUE(room.ok());
  ASSERT_TRUE(friend_->Call("JoinRoom", request("1")).ok());
  auto joined = friend_->Expect("OnRoomJoined");
  ASSERT_TRUE(joined.ok());
  // Two successful joins could also be two rooms under one name; the equal ids rule that out.
  EXPECT_EQ(json::parse(joined->plain)["RoomId"], json::parse(room->plain)["RoomId"]);
}

// Wrong codes are counted for the user, whatever the connection and whichever of the two ways of
// asking. Alice opens the only real table, Bob runs into the limit, and Carol shows that the limit
// holds for Bob alone and not for the code or the room.
TEST_F(TablesAndContent, WrongRoomCodesAreCountedPerUserAcrossConnections) {
  auto host = SignIn(kAlice);
  Credit(kAlice.user_id, 10);
  json created = Ask(*host, "createpvttable", {{"BetAmount", 10}, {"Players", 2}});
  ASSERT_EQ(created["Status"], true);
  const std::string code = created["Data"]["TblId"];
  EXPECT_EQ(JoinByCode(*host, code), "There is no open table with that code.")
      << "a fresh code is no room until its creator opens it";
  // Method "1" opens the room. Alice's miss just above does not stop her.
  ASSERT_EQ(JoinByCode(*host, code, "1"), "joined");

  // Bob guesses on one connection, then on a new one (which takes over from the first), and
  // through the "is it open" procedure: all of it counts once, for Bob.
  const std::string wrong = code == "1000000000" ? "1000000001" : "1000000000";
  const std::string none = "There is no open table with that code.";
  const std::string waiting = "Too many wrong room codes. Please try again in 1 minute.";
  auto first = SignIn(kBob);
  EXPECT_EQ(JoinByCode(*first, wrong), none);
  EXPECT_EQ(JoinByCode(*first, wrong), none);
  // The third miss, after two through JoinRoom; this procedure asks about a table without taking a
  // seat.
  EXPECT_EQ(Ask(*first, "joinpvttable", {{"TblId", wrong}})["Message"], none);
  first.reset();
  auto second = ConnectAs(kBob);
  // The fourth miss. A text that cannot be a code at all gets the same answer as a wrong one, and
  // the try after it is the first to be told to wait.
  EXPECT_EQ(Ask(*second, "joinpvttable", {{"TblId", "12ab"}})["Message"], none);
  EXPECT_EQ(JoinByCode(*second, wrong), waiting);
  EXPECT_EQ(JoinByCode(*second, code), waiting) << "even the right code waits";
  // The wait covers both ways of asking, also for the right code.
  EXPECT_EQ(Ask(*second, "joinpvttable", {{"TblId", code}})["Message"], waiting);

  // Another player with the right code is let in.
  StoreAccount(DatabaseFile(), {"u-carol", "9000000001", "Carol", "0f0e0d0c-aaaa-4bbb-8ccc-333333333333"}, 3);
  // Connected by hand because ConnectAs sends the device id "d1", and Carol uses another.
  auto carol = Client();
  ASSERT_TRUE(carol->Connect().ok());
  json actor = {{"UserId", "u-carol"}, {"IpAddress", nullptr}, {"Lat", 0}, {"Long", 0},
                {"DeviceId", "d3"},      {"Guid", "0f0e0d0c-aaaa-4bbb-8ccc-333333333333"}};
  ASSERT_TRUE(carol->Call("ConnectUser", actor.dump()).ok());
  ASSERT_TRUE(carol->Expect("OnConnectUser").ok());
  // This only reports that the table is open. The join after it takes the second of the two seats,
  // next to Alice.
  EXPECT_EQ(Ask(*carol, "joinpvttable", {{"TblId", code}})["Status"], true);
  EXPECT_EQ(JoinByCode(*carol, code), "joined");
}

TEST_F(TablesAndContent, LeaderboardsAndWinsComeFromFinishedGames) {
  StoreAccount(DatabaseFile(), kBob, 2);
  StoreAccount(DatabaseFile(), {"u-carol", "9000000001", "Carol", "0f0e0d0c-aaaa-4bbb-8ccc-333333333333"}, 3);
  // In January, Carol has 3 + 12 = 15 points from two games and Bob has 10 from one, so she leads
  // although he won their game together. Bob's 40 points from December would put him first if the
  // months were mixed.
  AddResult("u-bob", "TWO_PLAYER", 1, 10, kNow - 3600, 1800);
  AddResult("u-carol", "TWO_PLAYER", 2, 3, kNow - 3600);
  AddResult("u-carol", "FOUR_PLAYER", 1, 12, kNow - 7200, 4500);
  AddResult("u-bob", "TWO_PLAYER", 1, 40, kDecember, 1850);  // last month, across the new year
  auto alice = SignIn(kAlice);

  json current = Ask(*alice, "getleaderboardlist", {{"Time", "CurrentMonth"}});
  // Two entries: Alice has finished no game and is left out.
  ASSERT_EQ(current["Data"]["LeaderBoardData"].size(), 2u);
  // Rank and points are texts in this list but numbers in the one for last month below. The number
  // is shown with its first and last two digits only.
  EXPECT_EQ(current["Data"]["LeaderBoardData"][0], json({{"UserId", "u-carol"},
                                                         {"Name", "Carol"},
                                                         {"Rank", "1"},
                                                         {"Points", "15"},
                                                         {"Pic", ""},
                                                         {"MobNo", "90XXXXXX01"}}));
  EXPECT_EQ(current["Data"]["LeaderBoardData"][1]["Points"], "10");

  json previous = Ask(*alice, "getleaderboardlist", {{"Time", "LastMonth"}});
  EXPECT_EQ(previous["Method"], "getleaderboardlistprevious");
  ASSERT_EQ(previous["Data"].size(), 1u);
  // The month before January 2027 has to step back into the old year.
  EXPECT_EQ(previous["Data"][0]["MonthYear"], "December 2026");
  ASSERT_EQ(previous["Data"][0]["Players"].size(), 1u);
  EXPECT_EQ(previous["Data"][0]["Players"][0]["Points"], 40);
  EXPECT_EQ(previous["Data"][0]["Players"][0]["Rank"], 1);
  EXPECT_EQ(previous["Data"][0]["Players"][0]["MobNo"], "91XXXXXX89");

  // Bob's account is already stored, so he is connected by hand and not through SignIn. His
  // request has just three keys; the address and the position may be left out.
  auto bob = Client();
  ASSERT_TRUE(bob->Connect().ok());
  json actor = {{"UserId", kBob.user_id}, {"DeviceId", "d2"}, {"Guid", kBob.guid}};
  ASSERT_TRUE(bob->Call("ConnectUser", actor.dump()).ok());
  ASSERT_TRUE(bob->Expect("OnConnectUser").ok());
  json wins = Ask(*bob, "getgamewindetails", {{"WinType", "TWO_PLAYER"}});
  // Wins are listed across months, newest first: the January game, then the one from December.
  ASSERT_EQ(wins["Data"].size(), 2u);
  // The stake is AddResult's fixed 5000 paise, shown as 50 coins, and the dates are written day
  // first. Whole coins have no decimals, so 1800 paise give "18", while the 1850 of the next entry
  // give "18.50".
  EXPECT_EQ(wins["Data"][0], json({{"Game", "2 Player"},
                                   {"UserId", "u-bob"},
                                   {"Bet", "50"},
                                   {"WinRank", "1"},
                                   {"WinAmt", "18"},
                                   {"Date", "10/01/2027"},
                                   {"WinDate", "10/01/2027"}}));
  EXPECT_EQ(wins["Data"][1]["WinAmt"], "18.50");
  EXPECT_EQ(Ask(*bob, "getgamewindetails", {{"WinType", "FOUR_PLAYER"}})["Data"], json::array());

  // The profile's statistics count the same games: two of three won, both at two-player tables.
  AddResult("u-bob", "FOUR_PLAYER", 3, 0, kNow - 60);
  // The result above was added after Bob had connected, so the statistics have to come from the
  // stored games and not from what was known at his login.
  json profile = Ask(*bob, "getprofile", json::object())["Data"];
  EXPECT_EQ(profile["GWon"], "2");
  // Two of three is 66.67 percent; the fraction is cut off, not rounded.
  EXPECT_EQ(profile["WinR"], "66");
  EXPECT_EQ(profile["TwoPWin"], "2");
  // The four-player game counts as played but not as won, since Bob came third.
  EXPECT_EQ(profile["FourPWin"], "0");
  EXPECT_EQ(profile["PvtTblWin"], "0");
  // 1800 + 1850 = 3650 paise from the two wins; the third place paid nothing.
  EXPECT_EQ(profile["Earnings"], "36.50");
  EXPECT_EQ(Ask(*alice, "getprofile", json::object())["Data"]["WinR"], "0");  // no games: no division
}

// Fills the store first and then reads each kind back through the server. Of the notices only the
// latest is shown, while the headlines all come, in the order they were added.
TEST_F(TablesAndContent, NoticeHeadlinesAndBannersFollowTheStore) {
  {
    // The inner block closes this database handle before the first client connects.
    auto db = server::Database::Open(DatabaseFile());
    ASSERT_TRUE(db.ok());
    server::ContentStore store(**db);
    ASSERT_TRUE(store.AddNotice("old", 1).ok());
    ASSERT_TRUE(store.AddNotice("Tournament on Sunday", 2).ok());
    ASSERT_TRUE(store.AddHeadline("first", 1).ok());
    ASSERT_TRUE(store.AddHeadline("second", 2).ok());
    ASSERT_TRUE(store.AddBanner("https://example.org/a", "https://example.org/a.png", 1).ok());
  }
  // A user who registers and connects gets the banners by themselves.
  auto alice = UserClient("alice");
  // The push has to be read before the first Ask, which would otherwise take it for its own
  // answer.
  auto banners = alice->Expect("EventResponse");
  ASSERT_TRUE(banners.ok());
  json pushed = json::parse(banners->plain);
  EXPECT_EQ(pushed["Method"], "banner_list");
  EXPECT_EQ(pushed["Status"], true);
  EXPECT_EQ(pushed["Data"],
            json::parse(R"([{"Id":"1","Url":"https://example.org/a","Img":"https://example.org/a.png"}])"));

  EXPECT_EQ(Ask(*alice, "notice", json::object())["Data"]["Msg"], "Tournament on Sunday");
  EXPECT_EQ(Ask(*alice, "getheadlines", json::object())["Data"],
            json::parse(R"([{"Headlines":"first"},{"Headlines":"second"}])"));
}

// The game's login: "loginuser", then "ConnectUser" with the new session id, perhaps repeated by a
// client that did not see the first answer. The banners come once. (The push and the answer to a
// later procedure go through the one database queue in order, so counting the pushes that arrive
// before that answer counts them all.)
TEST_F(TablesAndContent, ALoginGetsTheBannersOnce) {
  {
    auto db = server::Database::Open(DatabaseFile());
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(server::ContentStore(**db).AddBanner("https://example.org/a", "https://example.org/a.png", 1).ok());
  }
  // The returned client is dropped at once, which closes its connection. What stays is the
  // registered user in the fixture, with the mobile number and PIN that the login below needs.
  UserClient("alice");  // registered and connected once, on a connection of its own
  const TestUser& alice = User("alice");
  auto client = ConnectedClient();
  auto login = Rpc(*client, "loginuser", {{"MobNo", alice.mobile}, {"Pin", alice.pin}, {"DeviceId", "d1"},
                                          {"RegisterType", "MOBILE"}});
  ASSERT_TRUE(login.ok()) << login.error().message;
  ASSERT_EQ((*login)["Status"], true) << login->dump();
  // The session id comes from this login's answer, not from the one the fixture kept at
  // registration.
  const std::string actor = ActorJson(alice.user_id, (*login)["Data"].value("Guid", ""));
  // The second round repeats the same request on the same connection. It must be answered again,
  // but without a second banner list.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(client->Call("ConnectUser", actor).ok());
    ASSERT_TRUE(client->Expect("OnConnectUser").ok());
  }
  // The envelope is written out because Ask would return the first "EventResponse", and that may
  // be a banner list.
  json rpc = {{"Type", "RPC"},      {"RoomId", nullptr}, {"LobbyId", nullptr}, {"Method", "notice"},
              {"Message", nullptr}, {"Data", json::object()}, {"Status", false}, {"ActionCode", 0}};
  ASSERT_TRUE(client->Call("OnRequestEvent", rpc.dump()).ok());
  int banner_lists = 0;
  // Reads until the answer to "notice" comes, counting the banner lists on the way. If nothing
  // more arrives, the ASSERT ends the test, so the loop cannot run forever.
  for (;;) {
    auto answer = client->Expect("EventResponse");
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    const json plain = json::parse(answer->plain);
    if (plain["Method"] == "notice") break;
    if (plain["Method"] == "banner_list") ++banner_lists;
  }
  EXPECT_EQ(banner_lists, 1);
}

// With no banner stored, connecting pushes nothing at all, not even an empty list. Other tests
// here rely on that when they call Ask straight after SignIn.
TEST_F(TablesAndContent, NoBannersNoPush) {
  auto alice = SignIn(kAlice);
  EXPECT_FALSE(alice->Receives("EventResponse", std::chrono::milliseconds(500)));
}

// Replaces the parent's Configure without calling it, so the fixed date and the version settings
// do not apply here and the clock is ServerFixture's own.
class CashFeatures : public TablesAndContent {
  void Configure(server::ServerOptions& options) override { options.settings.cash_features = true; }
};

TEST_F(CashFeatures, SwitchOnTheShopAndWithdrawals) {
  auto client = Client();
  ASSERT_TRUE(client->Connect().ok());
  // Nobody has logged in: the switches are part of the configuration that a stranger may read. The
  // table of procedures above expects both to be false by default.
  json contact = Ask(*client, "getcontactusdata", json::object())["Data"];
  EXPECT_EQ(contact["IsAddCoinVisible"], true);
  EXPECT_EQ(contact["IsWithdrawVisible"], true);
}

// The operators' command runs as its own process on the data folder while the server runs.
TEST_F(TablesAndContent, DisableFromTheAdminCommandLogsTheUserOut) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  if (!bin) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  auto alice = SignIn(kAlice);
  auto bob = SignIn(kBob);
  // The command works on the same data folder as the running server and names only Alice. Its
  // output is dropped, so the exit status checked next is what tells whether it worked.
  const std::string command = std::string(bin) + "/ludo-server admin --data-dir '" +
                              (dir_.path() / "data").string() + "' disable " + kAlice.user_id + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  // Alice sends nothing here; the logout has to reach her unasked.
  auto logout = alice->Expect("EventResponse");
  ASSERT_TRUE(logout.ok()) << logout.error().message;
  json plain = json::parse(logout->plain);
  EXPECT_EQ(plain["Method"], "n_logout");
  EXPECT_EQ(plain["Message"], "Your account has been disabled. Please contact support.");
  // Bob is connected the same way, and half a second without a message shows that only the named
  // user is logged out.
  EXPECT_FALSE(bob->Receives("EventResponse", std::chrono::milliseconds(500)));
  // The connection no longer speaks for the user, and the old session no longer connects.
  EXPECT_EQ(Ask(*alice, "notice", json::object())["Status"], false);
  auto again = Client();
  ASSERT_TRUE(again->Connect().ok());
  // The session id that worked in SignIn is now refused, also on a new connection.
  json actor = {{"UserId", kAlice.user_id}, {"DeviceId", "d1"}, {"Guid", kAlice.guid}};
  ASSERT_TRUE(again->Call("ConnectUser", actor.dump()).ok());
  EXPECT_TRUE(again->Expect("OnConnectUserFailed").ok());
}

TEST(ContentHelpers, MonthsMasksAndCoins) {
  // The second argument counts months back, so 1 from January 2027 is December 2026.
  const auto month = server::Month::Of(kNow, 1);
  EXPECT_EQ(month.name, "December 2026");
  // One month ends exactly where the next one starts, so no moment falls between them.
  EXPECT_EQ(month.end, server::Month::Of(kNow).start);
  EXPECT_LT(month.start, kDecember);
  EXPECT_GT(month.end, kDecember);
  EXPECT_EQ(server::MaskMobile("9876543210"), "98XXXXXX10");
  // Too short to show both ends, so the whole text is masked.
  EXPECT_EQ(server::MaskMobile("123"), "XXX");
  EXPECT_EQ(server::CoinsText(1850), "18.50");
  // The sign has to be written separately: five paise below zero have a whole part of 0, which
  // would lose it.
  EXPECT_EQ(server::CoinsText(-5), "-0.05");
  // A name has three parts: kind, mode and seats. A fourth part, the stake, makes it no lobby name
  // for this parser, and so does a kind such as COMPUTER.
  EXPECT_FALSE(server::LobbyName::Parse("ONLINE_CLASSIC_2_10").has_value());
  EXPECT_FALSE(server::LobbyName::Parse("COMPUTER_CLASSIC_2").has_value());
  EXPECT_EQ(server::LobbyName::Parse("PRIVATE_QUICK_4")->players, 4);
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

// Runs the real command line parser on a list of arguments. The program name goes in before the
// pointers are collected, because inserting can move the strings; args then stays unchanged while
// argv points into it. The parser's output is collected and dropped.
server::CommandLine ParseServer(std::vector<std::string> args) {
  args.insert(args.begin(), "ludo-server");
  std::vector<const char*> argv;
  for (auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  return server::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
}

// Reads the same settings from a config file, from nowhere and from flags. The parser returns no
// options when it refuses the input, which is why each result is checked before it is used.
TEST(ContentOptions, CashFeaturesStakesAndContactsFromTheCommandLineAndTheConfig) {
  TempDir dir;
  const auto config = (dir.path() / "server.conf").string();
  std::ofstream(config)
      << "cash-features = true\nbet-amounts = \"5,15\"\nsupport-contact = \"+91 1800 000 000\"\n";
  auto from_config = ParseServer({"--config", config});
  ASSERT_TRUE(from_config.options);
  const auto& settings = from_config.options->settings;
  EXPECT_TRUE(settings.cash_features);
  // The quoted text "5,15" is split at the comma into two numbers.
  EXPECT_EQ(settings.tables.bet_amounts, (std::vector<std::int64_t>{5, 15}));
  EXPECT_EQ(settings.content.contact.support_contact, "+91 1800 000 000");

  const auto empty = (dir.path() / "empty.conf").string();
  // A file with only a comment sets nothing, so what comes out are the defaults.
  std::ofstream(empty) << "# nothing\n";
  auto defaults = ParseServer({"--config", empty});
  ASSERT_TRUE(defaults.options);
  EXPECT_FALSE(defaults.options->settings.cash_features);
  EXPECT_EQ(defaults.options->settings.tables.bet_amounts,
            (std::vector<std::int64_t>{10, 25, 50, 100, 250, 500}));
  // The flag stands alone, without a value, and the given stakes replace the default list instead
  // of adding to it.
  auto flag = ParseServer({"--config", empty, "--cash-features", "--bet-amounts", "1,2,3"});
  ASSERT_TRUE(flag.options);
  EXPECT_TRUE(flag.options->settings.cash_features);
  EXPECT_EQ(flag.options->settings.tables.bet_amounts, (std::vector<std::int64_t>{1, 2, 3}));
  // One stake below zero makes the parser refuse the whole command line; it is not skipped.
  EXPECT_FALSE(ParseServer({"--config", empty, "--bet-amounts", "-5"}).options);
}

}  // namespace
}  // namespace ludo::testing
