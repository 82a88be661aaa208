/*
 * Drives a running ludo server over HTTP and hub connections and checks what its clients see. Most
 * tests get clients from UserClient, call a hub method with a JSON text, then wait by name for the
 * message that reports the outcome, because a successful Call only says that the request was
 * taken. The RoomId and LobbyId from a first OnRoomJoined are carried into the later chat, event,
 * rejoin and leave requests. The last test starts the real program as a child process instead and
 * talks to it through its output, its port and a signal.
 */
#include <nlohmann/json.hpp>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ServerFixture.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

// Builds the text of a JoinRoom request. The room options are dumped to a string of their own, so
// the server has to parse JSON inside JSON, and IsPublicRoom travels as the words "True" or
// "False". An empty room_name is sent as null, not as an empty string.
std::string RoomRequest(const std::string& method, const std::string& lobby, const std::string& room_name,
                        bool is_public = true, int max_players = 2) {
  json options = {{"MaxPlayers", max_players}, {"PlayerTtl", 120}, {"EmptyRoomTtl", 360},
                  {"CustomRoomProperties", {{"TableInfo", "{}"}}}, {"PlayerProperties", {{"profile", "{}"}}}};
  json request = {{"lobby", lobby},
                  {"roomName", room_name.empty() ? json() : json(room_name)},
                  {"Plugin", "LudoPlugin"},
                  {"IsPublicRoom", is_public ? "True" : "False"},
                  {"roomOptions", options.dump()},
                  {"Method", method}};
  return request.dump();
}

json Plain(const HubMessage& message) { return json::parse(message.plain); }

using ServerEndToEnd = ServerFixture;

TEST_F(ServerEndToEnd, HealthNegotiateAndPing) {
  int status = 0;
  EXPECT_EQ(HubTestClient::HttpGet(port_, "/health", &status).value_or(""), "ok");
  EXPECT_EQ(status, 200);
  // The doubled slash in front of the path has to work as well as the single one used further
  // down.
  EXPECT_EQ(HubTestClient::HttpGet(port_, "//signalr/ping?_=1").value_or(""), R"({"Response":"pong"})");
  // The client offers protocol 2.1 and is answered with 2.0; the encoded connectionData is an
  // empty list, so no hub is named.
  auto negotiate = json::parse(HubTestClient::HttpGet(port_, "//signalr/negotiate?clientProtocol=2.1&connectionData=%5B%5D").value());
  EXPECT_EQ(negotiate["Url"], "/signalr");
  EXPECT_EQ(negotiate["ProtocolVersion"], "2.0");
  EXPECT_FALSE(negotiate.contains("availableTransports"));
  // A plain GET carries no WebSocket upgrade, so the connect is refused with 400.
  HubTestClient::HttpGet(port_, "/signalr/connect?transport=webSockets", &status).value();
  EXPECT_EQ(status, 400);
  // Here connectionData decodes to a list naming one hub, "nohub", which makes the negotiation
  // fail.
  HubTestClient::HttpGet(port_, "/signalr/negotiate?connectionData=%5B%7B%22name%22%3A%22nohub%22%7D%5D", &status).value();
  EXPECT_EQ(status, 500);
}

TEST_F(ServerEndToEnd, CreateRandomJoinBroadcastEventRejoinAndLeave) {
  auto alice = UserClient("alice");
  auto bob = UserClient("bob");

  // Method "1" without a name opens a new room; Bob's "2" below names no room either and must land
  // in this one, since it is in the same lobby and has a free seat.
  ASSERT_TRUE(alice->Call("JoinRoom", RoomRequest("1", "classic-10", "")).ok());
  auto created = alice->Expect("OnRoomJoined");
  ASSERT_TRUE(created.ok()) << created.error().message;
  json room = Plain(*created);
  ASSERT_TRUE(room["RoomId"].is_string());

  ASSERT_TRUE(bob->Call("JoinRoom", RoomRequest("2", "classic-10", "")).ok());
  auto joined = bob->Expect("OnRoomJoined");
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(Plain(*joined)["RoomId"], room["RoomId"]);

  // A broadcast reaches everyone in the room.
  json chat = {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"}, {"Data", {{"Msg", "hi"}}}};
  ASSERT_TRUE(bob->Call("PublicBroadcast", chat.dump()).ok());
  // The sender is in the list too: Bob gets his own broadcast back.
  for (auto* client : {alice.get(), bob.get()}) {
    auto heard = client->Expect("OnPublicBroadcast");
    ASSERT_TRUE(heard.ok());
    EXPECT_EQ(Plain(*heard)["Data"]["Msg"], "hi");
  }

  // An event goes to the room's plug-in, which hands it to the other players.
  json event = {{"Type", "EVENT"}, {"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "12"},
                {"Message", nullptr}, {"Data", {{"dice", 6}}}, {"Status", false}, {"ActionCode", 0}};
  ASSERT_TRUE(alice->Call("OnRequestEvent", event.dump()).ok());
  auto relayed = bob->Expect("EventResponse");
  ASSERT_TRUE(relayed.ok());
  EXPECT_EQ(Plain(*relayed)["Type"], "EVENT");
  EXPECT_EQ(Plain(*relayed)["Data"]["dice"], 6);

  // Bob's socket is cut; a new connection for bob rejoins the seat that was kept.
  bob->Cut();
  // The new client is connected before the assignment destroys the old one. The fixture remembers
  // Bob's session id, so this is the same user on a new connection, not a second registration.
  bob = UserClient("bob");
  json rejoin = {{"LobbyId", room["LobbyId"]}, {"RoomId", room["RoomId"]}, {"Method", "4"}};
  ASSERT_TRUE(bob->Call("ReJoinRoom", rejoin.dump()).ok());
  auto back = bob->Expect("OnRoomJoined");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(Plain(*back)["RoomId"], room["RoomId"]);

  json leave = {{"LobbyId", room["LobbyId"]}, {"RoomId", room["RoomId"]}};
  ASSERT_TRUE(bob->Call("LeaveRoom", leave.dump()).ok());
  auto left = bob->Expect("OnLeaveRoom");
  ASSERT_TRUE(left.ok());
  EXPECT_EQ(Plain(*left)["Msg"], "Left");
  // After leaving, a rejoin finds no kept seat.
  ASSERT_TRUE(bob->Call("ReJoinRoom", rejoin.dump()).ok());
  // The request is the same one that succeeded before the leave, so only the leave can explain the
  // failure.
  EXPECT_TRUE(bob->Expect("OnRoomJoinFailed").ok());
}

// Unlike the rejoin above, the same client object reconnects here and sends no ReJoinRoom; the
// missed message has to come by itself.
TEST_F(ServerEndToEnd, ReconnectOnTheSameConnectionReplaysMissedMessages) {
  auto alice = UserClient("alice");
  auto bob = UserClient("bob");
  ASSERT_TRUE(alice->Call("JoinRoom", RoomRequest("1", "l", "", true, 2)).ok());
  json room = Plain(alice->Expect("OnRoomJoined").value());
  ASSERT_TRUE(bob->Call("JoinRoom", RoomRequest("2", "l", "", true, 2)).ok());
  ASSERT_TRUE(bob->Expect("OnRoomJoined").ok());

  bob->Cut();
  json chat = {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"}, {"Data", "while away"}};
  ASSERT_TRUE(alice->Call("PublicBroadcast", chat.dump()).ok());
  // Alice's own copy shows that the server handled the broadcast while Bob was still cut off.
  ASSERT_TRUE(alice->Expect("OnPublicBroadcast").ok());

  ASSERT_TRUE(bob->Reconnect().ok());
  auto missed = bob->Expect("OnPublicBroadcast");
  ASSERT_TRUE(missed.ok()) << missed.error().message;
  EXPECT_EQ(Plain(*missed)["Data"], "while away");
}

TEST_F(ServerEndToEnd, PrivateRoomsAreFoundByNameNotByRandomJoin) {
  auto host = UserClient("host");
  auto guest = UserClient("guest");
  ASSERT_TRUE(host->Call("JoinRoom", RoomRequest("1", "private", "ROOM42", false)).ok());
  json room = Plain(host->Expect("OnRoomJoined").value());

  // The room has a free seat and the lobby is the same, so the random join can fail only because
  // the room is private.
  ASSERT_TRUE(guest->Call("JoinRoom", RoomRequest("2", "private", "")).ok());
  EXPECT_TRUE(guest->Expect("OnRoomJoinFailed").ok());

  // Method "1" with the name of an existing room joins it; the equal RoomId below rules out a
  // second room of that name.
  ASSERT_TRUE(guest->Call("JoinRoom", RoomRequest("1", "private", "ROOM42", false)).ok());
  auto joined = guest->Expect("OnRoomJoined");
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(Plain(*joined)["RoomId"], room["RoomId"]);
}

TEST_F(ServerEndToEnd, AnUnknownProcedureIsAnsweredAsSuch) {
  auto alice = UserClient("alice");
  auto answer = Rpc(*alice, "nosuchprocedure", {{"UserId", User("alice").user_id}});
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ((*answer)["Type"], "RPC");
  EXPECT_EQ((*answer)["Method"], "nosuchprocedure");
  EXPECT_EQ((*answer)["Status"], false);
  EXPECT_EQ((*answer)["Message"], "Unknown method");
}

}  // namespace
}  // namespace ludo::testing

namespace ludo::testing {
namespace {

TEST_F(ServerEndToEnd, AnOversizedFrameEndsOnlyItsSendersConnection) {
  auto alice = UserClient("alice");
  auto mallory = UserClient("mallory");
  ASSERT_TRUE(alice->Call("JoinRoom", RoomRequest("1", "l", "")).ok());
  json room = Plain(alice->Expect("OnRoomJoined").value());

  // 70 * 1024 is 71,680 bytes in one frame. Success here means only that the client could send it.
  ASSERT_TRUE(mallory->SendFrame(std::string(70 * 1024, ' ')).ok());
  // Waiting up to two seconds gives the close time to arrive before IsOpen is asked.
  EXPECT_FALSE(mallory->Receives("anything", std::chrono::seconds(2)));
  EXPECT_FALSE(mallory->IsOpen());

  json chat = {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"}, {"Data", "still here"}};
  ASSERT_TRUE(alice->Call("PublicBroadcast", chat.dump()).ok());
  EXPECT_TRUE(alice->Expect("OnPublicBroadcast").ok());

  int status = 0;
  auto big = HubTestClient::HttpPost(port_, "/api/update-device-info", "UserId=" + std::string(80 * 1024, 'x'), &status);
  ASSERT_TRUE(big.ok()) << big.error().message;
  EXPECT_EQ(status, 413);
  EXPECT_EQ(HubTestClient::HttpGet(port_, "/health").value_or(""), "ok");
}

TEST_F(ServerEndToEnd, TheProgramPrintsItsAddressFirstAndStopsOnSigterm) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  if (!bin) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  const auto key = dir_.path() / "key";
  // The temporary stream is closed at the end of this statement, so the key is on disk before the
  // program reads it.
  std::ofstream(key) << kTestKey;
  // Port 0 lets the system pick a free port. The shell prints the id of the background process,
  // which popen does not give and which the thread listing and the signal need.
  const std::string command = std::string(bin) + "/ludo-server --listen 127.0.0.1:0 --data-dir '" +
                              (dir_.path() / "program").string() + "' --key-file '" + key.string() +
                              "' --log-level warn --io-threads 3 & echo $!";
  FILE* out = popen(("(" + command + ") 2>/dev/null").c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256];
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  const int pid = std::atoi(line);
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  const std::string first(line);
  ASSERT_EQ(first.rfind("listening on http://127.0.0.1:", 0), 0u) << first;
  const int port = std::atoi(first.substr(first.rfind(':') + 1).c_str());
  EXPECT_EQ(HubTestClient::HttpGet(static_cast<std::uint16_t>(port), "/health").value_or(""), "ok");
  // One hub thread and the socket threads asked for.
  std::map<std::string, int> threads;
  // Linux lists a directory per thread here, and its "comm" file holds the thread's name, cut to
  // 15 characters; "ludo-server-hub" just fits.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    ++threads[name.rfind("ludo-server-io", 0) == 0 ? "io" : name];
  }
  EXPECT_EQ(threads["ludo-server-hub"], 1);
  EXPECT_EQ(threads["io"], 3);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // The read blocks until the program has ended, so it is also the wait that the port check below
  // depends on. Another line of output would fail it.
  EXPECT_EQ(std::fgets(line, sizeof line, out), nullptr);  // stdout closes when the program ends
  pclose(out);
  // The port is free again once the program has stopped.
  EXPECT_FALSE(HubTestClient::HttpGet(static_cast<std::uint16_t>(port), "/health").ok());
}

}  // namespace
}  // namespace ludo::testing
