// A match survives a restart of the server: the fees taken before it, the room given back on the
// same data folder with the same ids before anyone connects, the returning player led to it by
// "currentgame" and seated again, the game logic resumed from the stored state, and the prize
// paid once the match ends. The game logic here is a stand-in that starts and ends the match
// through the server's own journal when a player asks it to.
#include <mutex>

#include "WalletSupport.h"
#include "server/referee/MatchJournal.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

constexpr const char* kLobby = "ONLINE_CLASSIC_2_10";
constexpr const char* kRoomName = "ONLINE_CLASSIC_10_table-one";
constexpr const char* kHand = "HAND-0001";

// Starts the match (fees, then the state) on the event "start"; after a restart, ends it on "finish".
class StandInReferee : public server::RoomPlugin {
 public:
  StandInReferee(server::Server& server, std::vector<std::string>& joins, std::mutex& mutex)
      : server_(server), joins_(joins), mutex_(mutex) {}

  void OnPlayerJoined(server::RoomContext&, const std::string& user, bool rejoined) override {
    std::lock_guard lock(mutex_);
    joins_.push_back(user + (rejoined ? " came back" : " joined"));
  }
  void OnEvent(server::RoomContext& room, const std::string& sender, const server::RoomEvent& event) override {
    server::MatchJournal& journal = *server_.match_journal();
    if (event.Method == "start") {
      // The table's names and kind come with the event here; a real referee knows them itself.
      const json& d = event.Data;
      server::MatchStart m{d.value("Hand", kHand), room.lobby_id(), room.room_id(), d.value("Lobby", kLobby),
                           d.value("Room", kRoomName), d.value("Type", "ONLINE"), "CLASSIC", 2, 1000, 1800, {}, "5eed"};
      const auto players = room.ConnectedPlayers();
      for (std::size_t i = 0; i < players.size(); ++i)
        m.seats.push_back({players[i], static_cast<int>(i) * 2, "Player", "", false});
      journal.Start(m, [](bool, std::vector<std::string>) {});
      journal.Save(kHand, {json{{"turn", 3}, {"holder", sender}}.dump(), 0, ""}, [](bool) {});
    } else if (event.Method == "finish") {
      journal.Finish({kHand, {{sender, 0, 1, 1800}}, json::array({{{"roll", 6}}})}, [](bool) {});
    }
  }

 private:
  server::Server& server_;
  std::vector<std::string>& joins_;
  std::mutex& mutex_;
};

class MatchRestart : public ServerFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    options.room_plugins = [this](const std::string&) {
      return std::make_unique<StandInReferee>(server_, joins_, mutex_);
    };
    options.resume_match = [this](const server::StoredMatch& match) {
      resumed_.push_back(match);  // called on the starting thread, before the hub serves anyone
      return std::make_unique<StandInReferee>(server_, joins_, mutex_);
    };
  }

  json Join(HubTestClient& client, const std::string& method, const json& ids = json::object(),
            const std::string& lobby = kLobby, const std::string& room_name = kRoomName, bool is_public = true) {
    json options = {{"MaxPlayers", 2}, {"PlayerTtl", 120}, {"EmptyRoomTtl", 360}};
    json request = {{"lobby", lobby},
                    {"roomName", room_name},
                    {"Plugin", "LudoPlugin"},
                    {"IsPublicRoom", is_public ? "True" : "False"},
                    {"roomOptions", options.dump()},
                    {"Method", method},
                    {"LobbyId", ids.value("LobbyId", "")}, {"RoomId", ids.value("RoomId", "")}};
    EXPECT_TRUE(client.Call("JoinRoom", request.dump()).ok());
    auto joined = client.Expect("OnRoomJoined");
    EXPECT_TRUE(joined.ok());
    return joined ? json::parse(joined->plain) : json();
  }
  static void Raise(HubTestClient& client, const json& room, const std::string& method, const json& data = json::object()) {
    json event = {{"Type", "EVENT"}, {"RoomId", room["RoomId"]}, {"LobbyId", room["LobbyId"]}, {"Method", method},
                  {"Message", nullptr}, {"Data", data}, {"Status", false}, {"ActionCode", 0}};
    ASSERT_TRUE(client.Call("OnRequestEvent", event.dump()).ok());
  }
  json History(HubTestClient& client, const std::string& user) {
    json answer = Ask(client, "gettranshistory", {{"UserId", user}, {"PageNo", "1"}});
    EXPECT_EQ(answer["Status"], true) << answer.dump();
    return answer["Data"]["List"];
  }
  json CurrentGame(HubTestClient& client, const std::string& user) {
    json answer = Ask(client, "currentgame", {{"UserId", user}});
    EXPECT_EQ(answer["Status"], true) << answer.dump();
    return answer["Data"];
  }
  std::vector<std::string> Joins() {
    std::lock_guard lock(mutex_);
    return joins_;
  }

  std::mutex mutex_;
  std::vector<std::string> joins_;
  std::vector<server::StoredMatch> resumed_;
};

TEST_F(MatchRestart, TheReturningPlayerFindsTheUnfinishedMatchAndItsRoomAfterARestart) {
  auto alice = UserClient("alice");
  auto bob = UserClient("bob");
  const std::string alice_id = User("alice").user_id;
  const std::string bob_id = User("bob").user_id;
  for (const auto& id : {alice_id, bob_id})
    ASSERT_EQ(Admin(DataDir(), {"credit", id, "25", "--pot", "deposit", "--note", "start"}).exit_code, 0);

  const json room = Join(*alice, "1");
  ASSERT_EQ(Join(*bob, "2")["RoomId"], room["RoomId"]);
  EXPECT_TRUE(CurrentGame(*alice, alice_id).is_null());  // seated, but no match has started
  Raise(*alice, room, "start");
  json history = History(*alice, alice_id);
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history[0]["Title"], std::string("Game fee ") + kHand);
  EXPECT_DOUBLE_EQ(history[0]["Bal"].get<double>(), -10.0);
  EXPECT_DOUBLE_EQ(history[0]["ClBal"].get<double>(), 15.0);
  EXPECT_EQ(CurrentGame(*bob, bob_id)["RoomId"], room["RoomId"]);

  alice.reset();
  bob.reset();
  RestartServer();
  ASSERT_EQ(resumed_.size(), 1u);
  EXPECT_EQ(resumed_[0].start.hand_id, kHand);
  EXPECT_EQ(resumed_[0].start.room_id, room["RoomId"]);
  ASSERT_EQ(resumed_[0].start.seats.size(), 2u);
  EXPECT_EQ(resumed_[0].start.seats[1].user_id, bob_id);
  EXPECT_EQ(resumed_[0].state, json({{"turn", 3}, {"holder", alice_id}}));

  // The login flow's "currentgame" names the room; the app joins it by its ids.
  alice = UserClient("alice");
  const json game = CurrentGame(*alice, alice_id);
  ASSERT_TRUE(game.is_object()) << game.dump();
  EXPECT_EQ(game["LobbyId"], room["LobbyId"]);
  EXPECT_EQ(game["RoomId"], room["RoomId"]);
  EXPECT_EQ(game["RoomName"], kRoomName);
  EXPECT_EQ(game["IsSearchingEnable"], false);  // a match under way: no search to show
  EXPECT_EQ(game["MaxPlayer"], 2);
  EXPECT_DOUBLE_EQ(game["Bet"].get<double>(), 10.0);
  const json back = Join(*alice, "3", game);
  EXPECT_EQ(back["RoomId"], room["RoomId"]);
  EXPECT_EQ(Joins().back(), alice_id + " came back");

  // The resumed match ends: the prize is in the history once, and nothing is left to go back to.
  Raise(*alice, back, "finish");
  Raise(*alice, back, "finish");
  history = History(*alice, alice_id);
  EXPECT_EQ(history[0]["Title"], std::string("Game prize ") + kHand);
  EXPECT_DOUBLE_EQ(history[0]["Bal"].get<double>(), 18.0);
  EXPECT_EQ(history[1]["Title"], std::string("Game fee ") + kHand);
  EXPECT_TRUE(CurrentGame(*alice, alice_id).is_null());
  bob = UserClient("bob");
  EXPECT_TRUE(CurrentGame(*bob, bob_id).is_null());

  // A second restart finds nothing to resume.
  alice.reset();
  bob.reset();
  RestartServer();
  EXPECT_EQ(resumed_.size(), 1u);
}

TEST_F(MatchRestart, CurrentGameNamesTheTableSoTheAppTellsPrivateFromPublicAndOnlyWhileTheSeatIsHeld) {
  struct Case {
    const char* what;
    const char* lobby;
    const char* room;
    const char* type;
    const char* shown_name;  // the app takes ten characters or fewer for a private table
  };
  const Case cases[] = {
      {"a private table by its code", "PRIVATE_CLASSIC_2_10", "4821630975", "PRIVATE", "4821630975"},
      {"a public table with a short room name", "ONLINE_QUICK_2_10", "t1", "ONLINE", "ONLINE_QUICK_2_10"},
      {"a public table", "ONLINE_CLASSIC_2_10", "ONLINE_CLASSIC_10_x7", "ONLINE", "ONLINE_CLASSIC_10_x7"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "p" + std::to_string(++n);
    auto player = UserClient(name);
    const std::string id = User(name).user_id;
    ASSERT_EQ(Admin(DataDir(), {"credit", id, "10", "--pot", "bonus", "--note", "start"}).exit_code, 0);
    const bool is_public = std::string(c.type) == "ONLINE";
    const json room = Join(*player, "1", json::object(), c.lobby, c.room, is_public);
    Raise(*player, room, "start", {{"Hand", "H-" + name}, {"Lobby", c.lobby}, {"Room", c.room}, {"Type", c.type}});
    const json game = CurrentGame(*player, id);
    ASSERT_TRUE(game.is_object()) << c.what << ": " << game.dump();
    EXPECT_EQ(game["RoomName"], c.shown_name) << c.what;
    EXPECT_EQ(game["IsSearchingEnable"], false) << c.what;
    EXPECT_EQ(game["RoomId"], room["RoomId"]) << c.what;

    // Leaving gives the seat up: the match goes on without the player, who has nothing to go back to.
    json leave = {{"LobbyId", room["LobbyId"]}, {"RoomId", room["RoomId"]}};
    ASSERT_TRUE(player->Call("LeaveRoom", leave.dump()).ok());
    EXPECT_TRUE(CurrentGame(*player, id).is_null()) << c.what;
  }
}

}  // namespace
}  // namespace ludo::testing
