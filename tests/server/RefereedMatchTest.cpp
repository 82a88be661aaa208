// Whole matches through the hub: real clients on the embedded server with short timers, playing
// the table protocol the way the phones do (and reporting dice values the server must ignore).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "ServerFixture.h"
#include "WalletSupport.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A player at the table: joins, announces itself, rolls when it is its turn and picks the first
// pawn the server accepts, remembering every event in order.
struct TablePlayer {
  std::unique_ptr<HubTestClient> client;
  std::string user_id;
  std::string lobby_id, room_id;
  std::vector<json> events;  // the "EventResponse" envelopes of type EVENT, in order
  json winners;
  std::map<int, int> turn_values;  // value of the turn each SET_PLAYER_TURN announced, by turn count
  int last_turn_value = 0;
  std::string last_turn_user;

  void Raise(int code, json data) {
    json event = {{"Type", "EVENT"}, {"RoomId", room_id}, {"LobbyId", lobby_id}, {"Method", std::to_string(code)},
                  {"Message", nullptr}, {"Data", std::move(data)}, {"Status", false}, {"ActionCode", 0}};
    ASSERT_TRUE(client->Call("OnRequestEvent", event.dump()).ok());
  }

  // Handles what has arrived; false once nothing came for `wait`.
  bool Step(std::chrono::milliseconds wait) {
    auto message = client->Expect("EventResponse", wait);
    if (!message) return false;
    json plain = json::parse(message->plain);
    if (plain["Type"] != "EVENT") return true;  // a procedure's answer or a push
    events.push_back(plain);
    const int code = std::stoi(plain["Method"].get<std::string>());
    const json& data = plain["Data"];
    if (code == 7) {
      last_turn_value = data["DiceNumber"];
      last_turn_user = data["UserId"];
      // A phone reports whatever its die shows; the server keeps its own value.
      if (data["UserId"] == user_id) Raise(8, {{"UserId", user_id}, {"DiceNumber", "1"}});
    } else if (code == 14 && data["UserId"] == user_id) {
      for (int pawn = 0; pawn < 4; ++pawn) Raise(9, {{"UserId", user_id}, {"Index", std::to_string(pawn)}, {"DiceNumber", "6"}});
    } else if (code == 13) {
      winners = data;
    }
    return true;
  }

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& event : events) codes.push_back(std::stoi(event["Method"].get<std::string>()));
    return codes;
  }
};

std::string JoinRequest(const std::string& method, const std::string& lobby, const std::string& room_name) {
  // What a modified phone might claim: a bigger prize, more seats and another name. None of it counts.
  json options = {{"MaxPlayers", 4},
                  {"PlayerTtl", 5},
                  {"EmptyRoomTtl", 60},
                  {"CustomRoomProperties", {{"TableInfo", json({{"BetAmount", 1}, {"WinAmount", 99999}}).dump()}}},
                  {"PlayerProperties", {{"profile", json({{"UserName", "Mallory"}}).dump()}}}};
  json request = {{"lobby", lobby},
                  {"roomName", room_name.empty() ? json() : json(room_name)},
                  {"Plugin", "LudoPlugin"},
                  {"IsPublicRoom", "True"},
                  {"roomOptions", options.dump()},
                  {"Method", method}};
  return request.dump();
}

class RefereedMatch : public ServerFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    options.settings.accounts.welcome_coins = 100;  // the stakes are paid from the real ledger
    auto& referee = options.settings.referee;
    referee.turn_seconds = 5;
    referee.pawn_seconds = 5;
    referee.start_delay = 0;
    referee.auto_roll_delay = 0;
    referee.step_seconds = 0;
    referee.walk_margin = 0;
    referee.capture_seconds = 0;
    referee.bot_wait_seconds = bot_wait_;
  }

  // Random join, else a new room, as the phones do; then the announcement.
  TablePlayer Sit(const std::string& name, const std::string& lobby) {
    TablePlayer player;
    player.client = UserClient(name);
    player.user_id = User(name).user_id;
    EXPECT_TRUE(player.client->Call("JoinRoom", JoinRequest("2", lobby, "")).ok());
    auto joined = player.client->Expect("OnRoomJoined", 2s);
    if (!joined) {
      EXPECT_TRUE(player.client->Call("JoinRoom", JoinRequest("1", lobby, "room-" + name)).ok());
      joined = player.client->Expect("OnRoomJoined", 2s);
    }
    EXPECT_TRUE(joined.ok());
    if (!joined) return player;
    const json room = json::parse(joined->plain);
    player.lobby_id = room["LobbyId"];
    player.room_id = room["RoomId"];
    player.Raise(1, {{"UserId", player.user_id}});
    return player;
  }

  double bot_wait_ = 0;
};

json Find(const TablePlayer& player, int code) {
  for (const auto& event : player.events)
    if (event["Method"] == std::to_string(code)) return event["Data"];
  return nullptr;
}

TEST_F(RefereedMatch, TwoPlayersPlayAWholeMatchToTheEnd) {
  TablePlayer alice = Sit("alice", "ONLINE_QUICK_2_10");
  TablePlayer bob = Sit("bob", "ONLINE_QUICK_2_10");
  ASSERT_EQ(alice.room_id, bob.room_id) << "the second player joins the waiting table";

  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while ((alice.winners.is_null() || bob.winners.is_null()) && std::chrono::steady_clock::now() < deadline) {
    alice.Step(3ms);
    bob.Step(3ms);
  }
  ASSERT_FALSE(alice.winners.is_null()) << "the match did not end";
  EXPECT_EQ(alice.winners, bob.winners);

  // The set-up came in the contract's order, from the server's settings and accounts.
  const auto codes = bob.Codes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ((std::vector<int>{codes[0], codes[1], codes[2]}), (std::vector<int>{2, 3, 5}));
  const json table = Find(bob, 2);
  EXPECT_EQ(table["BetAmount"], 10);
  EXPECT_EQ(table["WinAmount"], 18);
  EXPECT_EQ(table["MaxPlayer"], 2);
  EXPECT_EQ(table["gameMode"], "QUICK");
  json names = json::array();
  for (const auto& seat : Find(alice, 5)) names.push_back(seat["Name"]);
  for (const auto& name : names) EXPECT_NE(name, "Mallory");
  const json hand = Find(alice, 22);
  ASSERT_TRUE(hand.is_object());
  EXPECT_FALSE(hand["HandId"].get<std::string>().empty());

  // Every roll another phone saw carried the server's value of that turn, never the "1" reported.
  for (TablePlayer* watcher : {&alice, &bob}) {
    int turn_value = 0;
    std::string turn_user;
    for (const auto& event : watcher->events) {
      const int code = std::stoi(event["Method"].get<std::string>());
      if (code == 7) {
        turn_value = event["Data"]["DiceNumber"];
        turn_user = event["Data"]["UserId"];
      }
      if (code == 108) {
        EXPECT_EQ(event["Data"]["DiceNumber"], turn_value);
        EXPECT_NE(event["Data"]["UserId"], watcher->user_id) << "a roller is not told its own roll";
      }
    }
  }
  // The winner is paid the table's prize; the other gets nothing.
  ASSERT_EQ(alice.winners.size(), 2u);
  EXPECT_EQ(alice.winners[0]["Rank"], 1);
  EXPECT_EQ(alice.winners[0]["WinAmt"], 18);
  EXPECT_EQ(alice.winners[1]["WinAmt"], 0);
}

TEST_F(RefereedMatch, ADroppedPlayerComesBackToTheWholePictureAndPlaysOn) {
  TablePlayer alice = Sit("alice", "ONLINE_QUICK_2_10");
  TablePlayer bob = Sit("bob", "ONLINE_QUICK_2_10");
  // Play until the first turn is given, then bob's network goes.
  const auto first_turn = std::chrono::steady_clock::now() + 10s;
  while (bob.last_turn_user.empty() && std::chrono::steady_clock::now() < first_turn) {
    alice.Step(3ms);
    if (bob.last_turn_user.empty()) bob.Step(3ms);
  }
  ASSERT_FALSE(bob.last_turn_user.empty());
  bob.client->Cut();
  for (int i = 0; i < 20; ++i) alice.Step(3ms);

  // A new connection for bob takes the kept seat again and asks for the table's state.
  bob.client = UserClient("bob");
  json rejoin = {{"LobbyId", bob.lobby_id}, {"RoomId", bob.room_id}, {"Method", "4"}};
  ASSERT_TRUE(bob.client->Call("ReJoinRoom", rejoin.dump()).ok());
  ASSERT_TRUE(bob.client->Expect("OnRoomJoined", 2s).ok());
  bob.events.clear();
  bob.Raise(16, {{"UserId", bob.user_id}});
  const auto answered = std::chrono::steady_clock::now() + 5s;
  auto has = [&](int code) {
    const auto codes = bob.Codes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  while (!has(116) && std::chrono::steady_clock::now() < answered) bob.Step(3ms);
  ASSERT_TRUE(has(116));
  // Player data first, the focus answer last, the hand and the pawns in between.
  std::vector<int> resync;
  for (int code : bob.Codes())
    if (code == 5 || code == 22 || code == 23 || code == 116) resync.push_back(code);
  ASSERT_GE(resync.size(), 4u);
  EXPECT_EQ((std::vector<int>{resync[0], resync[1]}), (std::vector<int>{5, 22}));
  EXPECT_EQ(resync.back(), 116);
  EXPECT_NE(std::find(resync.begin(), resync.end(), 23), resync.end());

  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while ((alice.winners.is_null() || bob.winners.is_null()) && std::chrono::steady_clock::now() < deadline) {
    alice.Step(3ms);
    bob.Step(3ms);
  }
  ASSERT_FALSE(bob.winners.is_null()) << "the match did not go on after the return";
  EXPECT_EQ(alice.winners, bob.winners);
}

// Reads what arrives for a while without acting on it; true once `code` came.
bool Watch(TablePlayer& player, int code, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    auto message = player.client->Expect("EventResponse", 20ms);
    if (!message) continue;
    json plain = json::parse(message->plain);
    if (plain["Type"] != "EVENT") continue;
    player.events.push_back(plain);
    if (plain["Method"] == std::to_string(code)) return true;
  }
  return false;
}

json LastOf(const TablePlayer& player, int code) {
  for (auto it = player.events.rbegin(); it != player.events.rend(); ++it)
    if ((*it)["Method"] == std::to_string(code)) return (*it)["Data"];
  return nullptr;
}

TEST_F(RefereedMatch, AMatchGoesOnAfterTheServerRestartsWithItsBoardAndItsMoney) {
  TablePlayer alice = Sit("alice", "ONLINE_CLASSIC_2_10");
  TablePlayer bob = Sit("bob", "ONLINE_CLASSIC_2_10");
  auto moves = [&] {
    const auto codes = alice.Codes();
    return std::count(codes.begin(), codes.end(), 109);
  };
  const auto played = std::chrono::steady_clock::now() + 30s;
  while (moves() < 4 && std::chrono::steady_clock::now() < played) {
    alice.Step(3ms);
    bob.Step(3ms);
  }
  ASSERT_GE(moves(), 4) << "the match did not get going";
  // The board as the server has it just before it stops (nobody acts meanwhile).
  alice.Raise(16, {{"UserId", alice.user_id}});
  ASSERT_TRUE(Watch(alice, 116, 5s));
  const json before = LastOf(alice, 23);
  ASSERT_TRUE(before.is_array()) << "no pawn synchronisation";

  const auto moved_before = moves();
  alice.client.reset();
  bob.client.reset();
  RestartServer();

  // Each player finds the match through "currentgame", takes the seat again by the room's ids and
  // gets the same board back.
  for (TablePlayer* player : {&alice, &bob}) {
    player->client = UserClient(player == &alice ? "alice" : "bob");
    const json game = Ask(*player->client, "currentgame", {{"UserId", player->user_id}})["Data"];
    ASSERT_TRUE(game.is_object()) << "currentgame names no match after the restart";
    EXPECT_EQ(game["RoomId"], player->room_id);
    json rejoin = {{"LobbyId", game["LobbyId"]}, {"RoomId", game["RoomId"]}, {"Method", "4"}};
    ASSERT_TRUE(player->client->Call("ReJoinRoom", rejoin.dump()).ok());
    ASSERT_TRUE(player->client->Expect("OnRoomJoined", 2s).ok());
    player->events.clear();
    player->Raise(16, {{"UserId", player->user_id}});
    ASSERT_TRUE(Watch(*player, 116, 5s));
    EXPECT_EQ(LastOf(*player, 23), before) << "the board after the restart";
  }

  const auto deadline = std::chrono::steady_clock::now() + 90s;
  while ((alice.winners.is_null() || bob.winners.is_null()) && std::chrono::steady_clock::now() < deadline) {
    alice.Step(3ms);
    bob.Step(3ms);
  }
  ASSERT_FALSE(alice.winners.is_null()) << "the resumed match did not end";
  // One fee each before the restart, one prize after it: 100 - 10 for the loser, + 18 for the winner.
  const std::string winner = alice.winners[0]["UserId"];
  for (TablePlayer* player : {&alice, &bob}) {
    const json balance = Ask(*player->client, "getusercoinbalance",
                             {{"UserId", player->user_id}, {"Guid", User(player == &alice ? "alice" : "bob").guid}});
    EXPECT_DOUBLE_EQ(balance["Data"]["Coins"].get<double>(), player->user_id == winner ? 108.0 : 90.0);
  }
  // The stored log of the finished match holds every move, from before the restart and after it.
  auto db = server::Database::Open(DataDir() / "ludo-server.db");
  ASSERT_TRUE(db.ok());
  auto rows = (*db)->Query("SELECT log FROM matches WHERE status = 'finished'");
  ASSERT_TRUE(rows.ok() && rows->size() == 1u);
  const json log = json::parse(rows->front().Text(0));
  const auto logged_moves = std::count_if(log.begin(), log.end(), [](const json& e) { return e.get<std::string>()[0] == 'M'; });
  EXPECT_EQ(logged_moves, moved_before + moves());
}

class BotMatch : public RefereedMatch {
 protected:
  BotMatch() { bot_wait_ = 0.05; }
};

TEST_F(BotMatch, APlayerAloneIsJoinedByBotsAndPlaysThemToTheEnd) {
  TablePlayer carol = Sit("carol", "ONLINE_TWOGOTI_4_10");
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (carol.winners.is_null() && std::chrono::steady_clock::now() < deadline) carol.Step(10ms);
  ASSERT_FALSE(carol.winners.is_null()) << "the match did not end";

  // The bots' seats were announced: computer players by name, with their own pictures.
  json last_players;
  for (const auto& event : carol.events)
    if (event["Method"] == "5") last_players = event["Data"];
  ASSERT_EQ(last_players.size(), 4u);
  int bots = 0;
  for (const auto& seat : last_players) {
    if (!seat["IsBot"].get<bool>()) continue;
    ++bots;
    EXPECT_EQ(seat["Name"].get<std::string>().rfind("Computer ", 0), 0u);
    EXPECT_EQ(seat["PicUrl"].get<std::string>().rfind("comp_", 0), 0u);
  }
  EXPECT_EQ(bots, 3);
  ASSERT_EQ(carol.winners.size(), 4u);
  for (const auto& seat : carol.winners) {
    if (seat["UserId"] != carol.user_id) {
      EXPECT_EQ(seat["WinAmt"], 0) << "a bot wins no money";
    }
  }

  // Rolls the server made for bots reached the player too.
  bool saw_bot_roll = false;
  for (const auto& event : carol.events)
    if (event["Method"] == "108" && event["Data"]["UserId"] != carol.user_id) saw_bot_roll = true;
  EXPECT_TRUE(saw_bot_roll);
}

TEST_F(RefereedMatch, AStakeTheServerDoesNotOfferIsRefusedAtTheJoin) {
  auto client = UserClient("dave");
  ASSERT_TRUE(client->Call("JoinRoom", JoinRequest("1", "ONLINE_CLASSIC_2_7", "room")).ok());
  auto refused = client->Expect("OnRoomJoinFailed", 2s);
  ASSERT_TRUE(refused.ok());
  EXPECT_EQ(json::parse(refused->plain)["Msg"], "That stake is not offered.");
}

}  // namespace
}  // namespace ludo::testing
