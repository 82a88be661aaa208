// Delivery of hub messages through the real server and its sockets: what one turn queues for a
// connection goes out as one frame, every message still arrives whole and in order, and a member
// that stops reading is dropped without holding up its room.
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>

#include "ServerFixture.h"
#include "envelope/Envelope.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Greets a joining player with three events.
class GreetingPlugin : public server::RelayPlugin {
 public:
  void OnPlayerJoined(server::RoomContext& room, const std::string& user, bool) override {
    for (int n = 1; n <= 3; ++n) room.SendEvent(user, "greeting", json{{"n", n}});
  }
};

class Delivery : public ServerFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    options.room_plugins = [](const std::string&) { return std::make_unique<GreetingPlugin>(); };
    options.http_limits.max_queued_bytes = 256 * 1024;
    // Two socket threads, as on a two-core machine: a room's members sit on both.
    options.io_threads = 2;
  }
  json Join(HubTestClient& client, int max_players = 4) {
    json options = {{"MaxPlayers", max_players}, {"PlayerTtl", 60}, {"EmptyRoomTtl", 60}};
    json request = {{"lobby", "classic-10"}, {"roomName", "table-1"}, {"Plugin", "LudoPlugin"},
                    {"IsPublicRoom", "False"}, {"roomOptions", options.dump()}, {"Method", "1"}};
    EXPECT_TRUE(client.Call("JoinRoom", request.dump()).ok());
    auto joined = client.Expect("OnRoomJoined");
    EXPECT_TRUE(joined.ok());
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(client.Expect("EventResponse").ok());
    return joined ? json::parse(joined->plain) : json();
  }
  // A "PublicBroadcast" call as a frame, for sending without waiting for its result.
  static std::string Broadcast(const json& chat) {
    return json{{"H", "Event"}, {"M", "PublicBroadcast"}, {"A", {envelope::ToEncrypt(chat.dump(), TestKey()).value()}}, {"I", 1}}
        .dump();
  }
  static json Chat(const json& room, const std::string& from, int n, std::size_t padding = 0) {
    return {{"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", "ChatMessage"},
            {"Data", {{"from", from}, {"n", n}, {"pad", std::string(padding, 'x')}}}};
  }
};

TEST_F(Delivery, WhatOneCallQueuesArrivesInOneFrameInOrderAndApart) {
  auto alice = UserClient("alice");
  json options = {{"MaxPlayers", 4}, {"PlayerTtl", 60}, {"EmptyRoomTtl", 60}};
  json request = {{"lobby", "classic-10"}, {"roomName", "table-1"}, {"Plugin", "LudoPlugin"},
                  {"IsPublicRoom", "False"}, {"roomOptions", options.dump()}, {"Method", "1"}};
  ASSERT_TRUE(alice->Call("JoinRoom", request.dump()).ok());
  // The reply and the plug-in's three events came before the call's result, in one frame.
  ASSERT_EQ(alice->pending_messages(), 4u);
  auto joined = alice->Expect("OnRoomJoined");
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(json::parse(joined->plain)["Msg"], "Joined");
  for (int n = 1; n <= 3; ++n) {
    auto event = alice->Expect("EventResponse");
    ASSERT_TRUE(event.ok());
    EXPECT_EQ(event->frame, joined->frame);
    const json plain = json::parse(event->plain);
    EXPECT_EQ(plain["Method"], "greeting");
    EXPECT_EQ(plain["Data"]["n"], n);
  }
}

TEST_F(Delivery, ARoomOfFourHearsEveryBroadcastOfABurstInOrder) {
  std::vector<std::unique_ptr<HubTestClient>> players;
  json room;
  for (const char* name : {"alice", "bob", "carol", "dave"}) {
    players.push_back(UserClient(name));
    room = Join(*players.back());
  }
  // Everyone sends a burst without waiting, so the server meets several broadcasts at once.
  constexpr int kBurst = 5;
  const char* names[] = {"alice", "bob", "carol", "dave"};
  for (int n = 1; n <= kBurst; ++n)
    for (std::size_t p = 0; p < players.size(); ++p) {
      ASSERT_TRUE(players[p]->SendFrame(Broadcast(Chat(room, names[p], n))).ok());
    }
  for (auto& player : players) {
    std::map<std::string, int> last;
    for (int i = 0; i < kBurst * 4; ++i) {
      auto heard = player->Expect("OnPublicBroadcast");
      ASSERT_TRUE(heard.ok()) << heard.error().message;
      const json data = json::parse(heard->plain)["Data"];
      int& seen = last[data["from"].get<std::string>()];
      EXPECT_EQ(data["n"].get<int>(), seen + 1) << "from " << data["from"];
      seen = data["n"].get<int>();
    }
    EXPECT_FALSE(player->Receives("OnPublicBroadcast", 50ms)) << "a broadcast came twice";
  }
}

TEST_F(Delivery, AMemberThatStopsReadingIsDroppedAndTheRoomGoesOn) {
  auto alice = UserClient("alice");
  const json room = Join(*alice);
  auto mallory = UserClient("mallory");
  Join(*mallory);
  // Alice reads her own broadcasts; mallory reads nothing while about 9 MB go to the room, far
  // more than the socket buffers and the server's queue for one connection hold.
  constexpr int kBroadcasts = 160;
  constexpr int kBatch = 8;  // sent without waiting, then read back
  for (int n = 1; n <= kBroadcasts; n += kBatch) {
    for (int i = n; i < n + kBatch; ++i) ASSERT_TRUE(alice->SendFrame(Broadcast(Chat(room, "alice", i, 40'000))).ok());
    for (int i = n; i < n + kBatch; ++i) {
      auto heard = alice->Expect("OnPublicBroadcast");
      ASSERT_TRUE(heard.ok()) << heard.error().message;
      ASSERT_EQ(json::parse(heard->plain)["Data"]["n"], i);
    }
  }
  // What reached mallory before the server gave up is whole and in order; then the socket ends.
  int received = 0;
  while (received < kBroadcasts) {
    auto heard = mallory->Expect("OnPublicBroadcast", 2s);
    if (!heard) break;
    ASSERT_EQ(json::parse(heard->plain)["Data"]["n"], ++received);
  }
  EXPECT_LT(received, kBroadcasts);
  EXPECT_FALSE(mallory->IsOpen());
  EXPECT_TRUE(alice->IsOpen());
}

}  // namespace
}  // namespace ludo::testing
