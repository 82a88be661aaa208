/*
 * Drives the server manager end to end against fake HTTP, timers, device and UI, all supplied by
 * the shared fixture. A test usually brings the connection up, calls a manager method, plays a
 * server reply through ServerCalls, then checks the receivers, the UI records or the decoded list
 * from Sent(). That list grows for the whole test, so indexes into it depend on the order of the
 * calls. Time moves only through timers.Advance, which makes the retry and loader checks exact.
 */
#include "ConnectionFixture.h"

namespace ludo::network {
namespace {

using hub::ConnectionState;
using records::RoomInfo;
using testing::ConnectionFixture;

class ServerManagerTest : public ConnectionFixture {};

// The toast belongs to the outage, not to the failed attempt. One drop followed by two refused
// negotiations still gives a count of 1, while the loader stays the latest thing shown.
TEST_F(ServerManagerTest, OneToastPerOutage) {
  BringUp();
  current->Receive(R"({"E":"gone"})");
  timers.Advance(1.0);  // the reconnect cycle tries again and fails again
  ASSERT_TRUE(http.Answer("/negotiate", 503, ""));
  timers.Advance(1.0);
  ASSERT_TRUE(http.Answer("/negotiate", 503, ""));
  EXPECT_EQ(std::count(ui->toasts.begin(), ui->toasts.end(), "Disconnected from server!"), 1);
  EXPECT_FALSE(ui->loaders.empty());
  EXPECT_EQ(ui->loaders.back(), "Connecting");

  // The third attempt succeeds and ends the first outage. The next drop therefore starts a new one
  // and takes the count from 1 to 2.
  timers.Advance(1.0);
  CompleteOpen();
  current->Receive(R"({"E":"gone again"})");
  EXPECT_EQ(std::count(ui->toasts.begin(), ui->toasts.end(), "Disconnected from server!"), 2);
}

// Connecting without internet stops at a dialog before any request is made. The dialog's button
// resumes the same connect, so the callback given to the first call is the one that finally runs.
TEST_F(ServerManagerTest, NoInternetShowsTheRetryDialogAndSendsNothing) {
  device.internet = false;
  bool connected = false;
  manager.Connect([&] { connected = true; }, [](const std::string&) {});
  ASSERT_EQ(ui->dialogs.size(), 1u);
  EXPECT_EQ(ui->dialogs[0], "Tips|Please check internet connection!|Reconnect|network_icon");
  // Checked before the internet comes back, because pressing the button starts real requests.
  EXPECT_TRUE(http.sent.empty());
  device.internet = true;
  ui->dialog_button();
  CompleteOpen();
  EXPECT_TRUE(connected);
}

// Update notices the missing internet, and the warning follows half a second later. The second
// half repeats the wait in offline mode, where playing without internet is expected and must stay
// silent.
TEST_F(ServerManagerTest, LostInternetShowsLoaderAndToastOutsideOfflineMode) {
  device.internet = false;
  manager.Update();
  timers.Advance(0.5);
  EXPECT_EQ(ui->toasts, (std::vector<std::string>{"Please check internet connection!"}));
  EXPECT_EQ(ui->loaders, (std::vector<std::string>{"Connecting"}));

  // The records are emptied first so that anything found afterwards can only have come from the
  // offline-mode period.
  ui->toasts.clear();
  ui->loaders.clear();
  manager.SetIsOfflineMode(true);
  // Internet reports come 5 s apart, so ten seconds leaves ample time for a stray one to show up.
  timers.Advance(10);
  EXPECT_TRUE(ui->toasts.empty());
  EXPECT_TRUE(ui->loaders.empty());
}

// Two server calls feed three receivers. EventResponse is split by its Type field into RPC and
// EVENT, while OnPublicBroadcast has a receiver of its own.
TEST_F(ServerManagerTest, ServerMessagesGoToTheReceiverOfTheirType) {
  BringUp();
  std::vector<std::string> got;
  manager.AttachRpc([&](const records::BaseDataModel& m) { got.push_back("rpc:" + *m.Method); });
  manager.AttachEvent([&](const records::BaseDataModel& m) { got.push_back("event:" + *m.Method); });
  manager.AttachPublicBrodcast([&](const records::BroadcastDataModel& m) { got.push_back("broadcast:" + *m.Method); });
  ServerCalls("EventResponse", R"({"Type":"RPC","Method":"getprofile"})");
  ServerCalls("EventResponse", R"({"Type":"EVENT","Method":"12"})");
  ServerCalls("OnPublicBroadcast", R"({"Method":"ChatMessage","Data":{"Msg":"hi"}})");
  // After this call neither event 13 nor the SendEmoji broadcast is expected, although no separate
  // broadcast detach is made. RPC delivery has its own detach below.
  manager.DetachEvent();
  ServerCalls("EventResponse", R"({"Type":"EVENT","Method":"13"})");
  ServerCalls("OnPublicBroadcast", R"({"Method":"SendEmoji"})");
  manager.DetachRpc();
  ServerCalls("EventResponse", R"({"Type":"RPC","Method":"notice"})");
  EXPECT_EQ(got, (std::vector<std::string>{"rpc:getprofile", "event:12", "broadcast:ChatMessage"}));
}

// An exception thrown by a receiver must stay within the handling of that one message. If it
// escaped, the following message would be lost or the connection would fall.
TEST_F(ServerManagerTest, AFailingReceiverDoesNotStopTheNextMessage) {
  BringUp();
  std::vector<std::string> handled;
  manager.AttachRpc([&](const records::BaseDataModel& m) {
    // Throws before the push, so "bad" can never appear in the handled list.
    if (m.Method == "bad") throw std::runtime_error("cannot re-type");
    handled.push_back(*m.Method);
  });
  ServerCalls("EventResponse", R"({"Type":"RPC","Method":"bad"})");
  ServerCalls("EventResponse", R"({"Type":"RPC","Method":"good"})");
  EXPECT_EQ(handled, (std::vector<std::string>{"good"}));
  EXPECT_EQ(manager.ConnectionState(), ConnectionState::Connected);
}

// Pins the join request for a table that has no lobby name: the missing lobby goes out as an empty
// string, while the missing room name goes out as null.
TEST_F(ServerManagerTest, RandomJoinFromATableWithoutLobbyName) {
  BringUp();
  records::TableInfoModel table;
  table.LobbyName = std::nullopt;
  table.MaxPlayer = 2;
  manager.JoinGame(table, records::GameJoinMode::RandomJoin, nullptr, nullptr, true);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "JoinRoom");
  const auto request = nlohmann::json::parse(sent[0].plain);
  EXPECT_EQ(request["lobby"], "");
  EXPECT_TRUE(request["roomName"].is_null());
  EXPECT_EQ(request["IsPublicRoom"], "True");
  // The join mode travels as a number in a string: "2" here for RandomJoin, while the next test
  // expects "1" for CreateAndJoin and "3" for a join by ids.
  EXPECT_EQ(request["Method"], "2");
  // roomOptions is JSON text inside the JSON request, so it has to be parsed a second time.
  // TableInfo and profile are text once more inside it and need a third parse. Sending plain
  // objects instead would change the wire format.
  ASSERT_TRUE(request["roomOptions"].is_string());
  const auto options = nlohmann::json::parse(request["roomOptions"].get<std::string>());
  EXPECT_EQ(options["MaxPlayers"], 2);
  EXPECT_EQ(options["PlayerTtl"], 120);
  EXPECT_EQ(options["EmptyRoomTtl"], 360);
  const auto table_info = nlohmann::json::parse(options["CustomRoomProperties"]["TableInfo"].get<std::string>());
  EXPECT_EQ(table_info["gameType"], 0);
  EXPECT_EQ(table_info["RoomName"], "");
  const auto profile = nlohmann::json::parse(options["PlayerProperties"]["profile"].get<std::string>());
  EXPECT_EQ(profile["Pin"], "");
  EXPECT_TRUE(options["PlayerProperties"].contains("HudData"));
}

// Three joins produce only two requests. The middle one, Join with a table, sends nothing, so
// sent[1] already belongs to the overload that takes lobby and room ids.
TEST_F(ServerManagerTest, JoinModesSendTheirRequestKinds) {
  BringUp();
  records::TableInfoModel table;
  table.LobbyName = "classic";
  table.RoomName = "ABC123";
  manager.JoinGame(table, records::GameJoinMode::CreateAndJoin, nullptr, nullptr, false);
  manager.JoinGame(table, records::GameJoinMode::Join, nullptr, nullptr, true);
  manager.JoinGame(std::string("l1"), std::string("r1"), std::string("classic"), std::nullopt,
                   std::string("LudoPlugin"), nullptr, nullptr);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  const auto create = nlohmann::json::parse(sent[0].plain);
  EXPECT_EQ(create["Method"], "1");
  EXPECT_EQ(create["roomName"], "ABC123");
  EXPECT_EQ(create["IsPublicRoom"], "False");
  const auto by_ids = nlohmann::json::parse(sent[1].plain);
  EXPECT_EQ(by_ids["Method"], "3");
  EXPECT_EQ(by_ids["LobbyId"], "l1");
  const auto options = nlohmann::json::parse(by_ids["roomOptions"].get<std::string>());
  // This overload gets no table, so the player limit falls to 0 and there are no custom properties
  // to send.
  EXPECT_EQ(options["MaxPlayers"], 0);
  EXPECT_TRUE(options["CustomRoomProperties"].is_null());
}

// The room stored from a join reply supplies the ids for later sends. The five requests are, in
// order, join, event, broadcast, second join and leave.
TEST_F(ServerManagerTest, ActiveRoomFollowsTheRoomReplies) {
  BringUp();
  std::vector<std::string> replies;
  // The success callback reads RoomId without a check, which works because the joined reply below
  // carries one. The refusal callback leaves it alone, since that reply has a null id.
  manager.JoinGame(records::TableInfoModel{}, records::GameJoinMode::RandomJoin,
                   [&](const RoomInfo& r) { replies.push_back("joined " + *r.RoomId); },
                   [&](const RoomInfo&) { replies.push_back("refused"); }, true);
  ServerCalls("OnRoomJoined", R"({"Msg":"ok","LobbyId":"l1","RoomId":"r1"})");
  EXPECT_EQ(manager.ActiveRoom().RoomId, "r1");
  // No room is passed here or to the broadcast. Both must pick up r1 from the active room, as the
  // checks on sent[1] and sent[2] confirm.
  manager.RaiseEvent("4", records::Any{{"Dice", 6}}, 0, records::RequestType::EVENT);
  manager.PublicBrodcast("ChatMessage", records::Any("hi"));

  manager.JoinGame(records::TableInfoModel{}, records::GameJoinMode::RandomJoin, nullptr,
                   [&](const RoomInfo&) { replies.push_back("refused"); }, true);
  ServerCalls("OnRoomJoinFailed", R"({"Msg":"no room","LobbyId":null,"RoomId":null})");
  manager.LeaveRoom([&](const RoomInfo&) { replies.push_back("left"); });
  ServerCalls("OnLeaveRoom", R"({"Msg":"bye"})");
  EXPECT_EQ(replies, (std::vector<std::string>{"joined r1", "refused", "left"}));

  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 5u);
  const auto event = nlohmann::json::parse(sent[1].plain);
  EXPECT_EQ(sent[1].method, "OnRequestEvent");
  EXPECT_EQ(event["RoomId"], "r1");
  EXPECT_EQ(event["LobbyId"], "l1");
  EXPECT_EQ(event["Type"], "EVENT");
  EXPECT_EQ(sent[2].method, "PublicBroadcast");
  EXPECT_EQ(nlohmann::json::parse(sent[2].plain)["RoomId"], "r1");
  EXPECT_EQ(sent[4].method, "LeaveRoom");
  // Room r1 is no longer active after the refused second join, so the leave request carries null
  // ids.
  EXPECT_EQ(sent[4].plain, R"({"LobbyId":null,"RoomId":null})");
}

TEST_F(ServerManagerTest, ConnectUserSendsTheActorAndReportsTheReply) {
  BringUp();
  int connected = 0, refused = 0;
  manager.ConnectUser(std::string("u7"), [&] { ++connected; }, [&] { ++refused; });
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].plain, R"({"UserId":"u7","IpAddress":null,"Lat":0,"Long":0,"DeviceId":"device-1","Guid":null})");
  // One ConnectUser call is answered twice on purpose: the success reply must not remove the
  // refusal callback, so both counters reach 1.
  ServerCalls("OnConnectUser", "{}");
  ServerCalls("OnConnectUserFailed", "{}");
  EXPECT_EQ(connected, 1);
  EXPECT_EQ(refused, 1);

  // The stored login's session id goes with its own user only, so a new connection can speak
  // for that user without the PIN.
  player->profile.UserId = "u7";
  player->profile.Guid = "6f1c2a9e-0000-4000-8000-000000000001";
  manager.ConnectUser(std::string("u7"), [] {}, [] {});
  manager.ConnectUser(std::string("u8"), [] {}, [] {});
  // Sent() returns everything since the start, so index 0 is still the first ConnectUser and the
  // two new requests are at 1 and 2.
  const auto again = Sent();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(again[1].plain)["Guid"], "6f1c2a9e-0000-4000-8000-000000000001");
  EXPECT_TRUE(nlohmann::json::parse(again[2].plain)["Guid"].is_null());
}

// Sending without a connection starts one and holds the message until it is open. Connect is never
// called here, so CompleteOpen finishes an opening that RaiseEvent began.
TEST_F(ServerManagerTest, SendsWaitForTheConnection) {
  manager.RaiseEvent("getprofile", records::Any{{"UserId", "1"}}, 0, records::RequestType::RPC);
  EXPECT_TRUE(log->sent.empty());
  CompleteOpen();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "OnRequestEvent");
}

}  // namespace
}  // namespace ludo::network
