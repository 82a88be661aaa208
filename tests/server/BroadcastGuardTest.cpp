// The table chat through the hub: at a refereed table a broadcast reaches the room only when it is
// a chat message or an emoji in the sender's own name, aimed at someone seated there, short enough
// and not one too many in a second; whatever it carried besides those fields stays behind.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "envelope/Envelope.h"
#include "server/hub/EventHub.h"
#include "server/referee/PlayerStats.h"
#include "server/store/Database.h"

namespace ludo::server {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Call encrypts requests with this key, the hub is built with it, and Outlet decrypts with it, so
// all three must share it.
const envelope::Key kKey = envelope::Key::FromText("k3y0fth3v3mbat4bl3sh4r3dw1thsrv9").value();

// A table whose seats are numbered in the order the players sat down.
class TablePlugin : public RoomPlugin {
 public:
  // A seat is the index in seats_, and every call appends. The fixture seats Alice first, so she
  // has 0 and Bob has 1.
  void OnPlayerJoined(RoomContext&, const std::string& user, bool) override { seats_.push_back(user); }
  void OnEvent(RoomContext&, const std::string&, const RoomEvent&) override {}
  // Puts the table under the broadcast rules tested here.
  bool GuardsBroadcasts() const override { return true; }
  // The range is checked before the vector is indexed, so a negative or too large position gives
  // false. With Alice in seat 0, asking for Bob at 0 is false as well.
  bool SeatsAt(const std::string& user, int position) const override {
    return position >= 0 && position < static_cast<int>(seats_.size()) && seats_[static_cast<size_t>(position)] == user;
  }

 private:
  std::vector<std::string> seats_;
};

// Takes the place of the network and records, decrypted, the broadcasts each connection would
// receive.
class Outlet : public HubOutlet {
 public:
  void Send(const std::string& connection, const std::string& method, const std::string& argument) override {
    // Other messages, such as those the hub sends while players connect and join, are dropped, so
    // the sizes checked in the tests count broadcasts only.
    if (method == "OnPublicBroadcast") heard.push_back({connection, json::parse(envelope::ToDecrypt(argument, kKey).value())});
  }
  // A connection's slot index is its position in ids_. Entries are never removed, so an index
  // stays valid and a known connection gets the same one again.
  ConnectionSlot SlotOf(const std::string& connection) override {
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == connection) return {static_cast<std::uint32_t>(i), 1};
    ids_.push_back(connection);
    return {static_cast<std::uint32_t>(ids_.size() - 1), 1};
  }
  // Turns slots back into connections and goes through Send, so both ways of sending are recorded
  // alike. An index that SlotOf never gave out makes at() throw.
  void SendToSlots(std::span<const ConnectionSlot> slots, const std::string& method, const std::string& argument) override {
    for (ConnectionSlot slot : slots) Send(ids_.at(slot.index), method, argument);
  }
  // One entry for each receiving connection: a message to a table of two adds two.
  std::vector<std::pair<std::string, json>> heard;

 private:
  std::vector<std::string> ids_;
};

class BroadcastGuardTest : public ::testing::Test {
 protected:
  // The hub's clock reads now_, so time moves only when a test moves it.
  BroadcastGuardTest()
      : rooms_([](const std::string&) { return std::make_unique<TablePlugin>(); }),
        hub_(kKey, rooms_, outlet_, [this] { return now_; }) {
    // The session check accepts exactly "g-" plus the user id, the Guid that the connect calls
    // below send, and it answers before returning.
    hub_.check_session = [](const records::Actor& actor, std::function<void(bool)> done) {
      done(actor.Guid && *actor.Guid == "g-" + actor.UserId.value_or(""));
    };
    // Alice and Bob at one table, Eve at another.
    for (const char* user : {"alice", "bob", "eve"}) Call(std::string("c-") + user, "ConnectUser",
        json({{"UserId", user}, {"DeviceId", "d"}, {"Guid", std::string("g-") + user}}).dump());
    // Alice must join before Bob, because the seat numbers in the tests follow from that order.
    // Only this room is kept in table_; Eve's differs.
    table_ = Join("c-alice", "1", "tables");
    Join("c-bob", "2", "tables");
    Join("c-eve", "1", "other");
  }

  // Sends a request in the client's form, a JSON array holding one encrypted text. The result is
  // ignored, because the tests judge by what the outlet heard.
  void Call(const std::string& connection, const std::string& method, const std::string& plain) {
    (void)hub_.Invoke(connection, method, json::array({envelope::ToEncrypt(plain, kKey).value()}));
  }
  json Join(const std::string& connection, const std::string& method, const std::string& lobby) {
    json options = {{"MaxPlayers", 2}, {"PlayerTtl", 30}, {"EmptyRoomTtl", 30}};
    Call(connection, "JoinRoom",
         json({{"lobby", lobby}, {"roomName", nullptr}, {"Plugin", "Table"}, {"IsPublicRoom", "True"},
               {"roomOptions", options.dump()}, {"Method", method}})
             .dump());
    // Dropping the "c-" prefix gives the user id. The fixture joins each user to one room, so the
    // front one is the room just joined.
    Room* room = rooms_.RoomsOf(connection.substr(2)).front();
    return {{"RoomId", room->id}, {"LobbyId", room->lobby_id}};
  }
  // Names Alice and Bob's room whoever sends, so a broadcast from Eve is aimed at a room she is
  // not in.
  void Broadcast(const std::string& connection, const std::string& method, const json& data) {
    Call(connection, "PublicBroadcast",
         json({{"RoomId", table_["RoomId"]}, {"LobbyId", table_["LobbyId"]}, {"Method", method}, {"Data", data}}).dump());
  }
  static json Chat(const std::string& user, const std::string& message) { return {{"UserId", user}, {"Message", message}}; }
  // The type is json rather than a string so that a test can also send a number.
  static json Emoji(const std::string& from, const std::string& to, int position, json type = "Kiss") {
    return {{"FromUserId", from}, {"ToUserId", to}, {"ToUserPosition", position}, {"emojiType", type}};
  }

  // Declared before hub_, as are the outlet and the rooms, so all three exist when the hub is
  // built and outlive it.
  RoomClock::time_point now_{};
  Outlet outlet_;
  Rooms rooms_;
  EventHub hub_;
  json table_;
};

// Repeats a whole string, since one emoji here takes several bytes and the fill constructor of
// std::string repeats a single char.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Each row breaks a rule, and not even the sender may hear it. Bob sits in seat 1, so an emoji to
// him naming seat 0 points at Alice's place. The line separator U+2028 is three bytes in UTF-8,
// none of them an ASCII control character, so a test for those alone would let it through.
TEST_F(BroadcastGuardTest, WhatBreaksTheTableRulesReachesNobody) {
  struct Case {
    const char* what;
    std::string from, method;
    json data;
  } cases[] = {
      {"a chat in another player's name", "c-alice", "ChatMessage", Chat("bob", "I resign")},
      {"a chat without a sender", "c-alice", "ChatMessage", {{"Message", "hi"}}},
      {"an emoji in another player's name", "c-alice", "SendEmoji", Emoji("bob", "alice", 0)},
      {"a chat from outside the room", "c-eve", "ChatMessage", Chat("eve", "hello there")},
      {"201 characters", "c-alice", "ChatMessage", Chat("alice", Repeat("👍🏽", 201))},
      {"blanks only", "c-alice", "ChatMessage", Chat("alice", "   ")},
      {"a control character", "c-alice", "ChatMessage", Chat("alice", "line\nbreak")},
      {"a line separator", "c-alice", "ChatMessage", Chat("alice", "line\u2028break")},
      {"a chat that is not a record", "c-alice", "ChatMessage", "spam"},
      {"an emoji for someone at another table", "c-alice", "SendEmoji", Emoji("alice", "eve", 0)},
      {"an emoji naming another's seat", "c-alice", "SendEmoji", Emoji("alice", "bob", 0)},
      {"an emoji of no kind", "c-alice", "SendEmoji", Emoji("alice", "bob", 1, 12)},
      {"an unknown method", "c-alice", "Poke", Chat("alice", "hi")},
  };
  for (const Case& c : cases) {
    // Without this, one message that got through would fail every later row too.
    outlet_.heard.clear();
    now_ += 2s;  // never the rate
    Broadcast(c.from, c.method, c.data);
    EXPECT_TRUE(outlet_.heard.empty()) << c.what;
  }
}

TEST_F(BroadcastGuardTest, AGoodMessageAndEmojiReachTheRoomOnlyWithTheirFieldsAlone) {
  // Each piece is two code points and eight bytes, a thumb and a skin tone. 200 of them make 400
  // code points and 1600 bytes yet must pass, so the limit counts what a reader sees as one
  // character.
  json chat = Chat("alice", Repeat("👍🏽", 200));
  chat["Extra"] = "<script>";
  Broadcast("c-alice", "ChatMessage", chat);
  // The sender hears the message as well, so Alice and Bob make two.
  ASSERT_EQ(outlet_.heard.size(), 2u);
  for (const auto& [connection, message] : outlet_.heard) {
    EXPECT_NE(connection, "c-eve");
    EXPECT_EQ(message["Method"], "ChatMessage");
    // The whole record is compared, so a leftover Extra field would fail here.
    EXPECT_EQ(message["Data"], Chat("alice", Repeat("👍🏽", 200)));
  }
  outlet_.heard.clear();
  Broadcast("c-bob", "SendEmoji", Emoji("bob", "alice", 0, 3));
  Broadcast("c-bob", "SendEmoji", Emoji("bob", "bob", 1));  // the card treats one's own seat like any
  ASSERT_EQ(outlet_.heard.size(), 4u);
  // The kind sent as the number 3 reaches the room as its name. This exact spelling is the
  // expected value.
  EXPECT_EQ(outlet_.heard[0].second["Data"], Emoji("bob", "alice", 0, "Claping"));
}

// Alice sends at 0, 100, 200, 300, 400 and 500 ms, and the sixth message is refused. The clock
// reads 600 ms when Bob speaks and 1100 ms when Alice tries again; by then the message from 0 ms
// is out of the window and at most four delivered ones remain.
TEST_F(BroadcastGuardTest, AtMostFiveASecondFromOnePlayer) {
  for (int i = 0; i < 6; ++i) {
    Broadcast("c-alice", "ChatMessage", Chat("alice", "spam " + std::to_string(i)));
    now_ += 100ms;
  }
  EXPECT_EQ(outlet_.heard.size(), 10u);  // five messages, each to both players
  Broadcast("c-bob", "ChatMessage", Chat("bob", "stop it"));  // another player's own rate
  EXPECT_EQ(outlet_.heard.size(), 12u);
  now_ += 500ms;  // the first message is a second old
  Broadcast("c-alice", "ChatMessage", Chat("alice", "sorry"));
  EXPECT_EQ(outlet_.heard.size(), 14u);
}

TEST(PlayerStats, FromTheResultsOfFinishedGames) {
  testing::TempDir dir;
  auto db = Database::Open(dir.path() / "db");
  ASSERT_TRUE(db.ok());
  // A player with no finished games gets zeros, not an error, so the win rate must cope with a
  // total of zero.
  const auto none = PlayerStatsOf(**db, "u1");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->WinR, "0");
  EXPECT_EQ(none->Earnings, "0");
  struct Row {
    const char* type;
    int rank;
    std::int64_t paise;
  } rows[] = {{"TWO_PLAYER", 1, 1800}, {"FOUR_PLAYER", 1, 3650}, {"FOUR_PLAYER", 3, 0}, {"PRIVATE", 1, 950},
              {"TWO_PLAYER", 2, 0}, {"TWO_PLAYER", 2, 0}, {"TWO_PLAYER", 2, 0}};
  for (const Row& r : rows) {
    ASSERT_TRUE((*db)->Execute("INSERT INTO game_results (room_id, user_id, win_type, bet_paise, win_rank, win_paise, "
                               "points, started_at, finished_at) VALUES ('r', 'u1', ?, 1000, ?, ?, 0, 0, 0)",
                               {std::string(r.type), std::int64_t{r.rank}, r.paise})
                    .ok());
  }
  // Another player's win, which must not count: with it, u1 would show 4 wins and earnings of 82.
  ASSERT_TRUE((*db)->Execute("INSERT INTO game_results (room_id, user_id, win_type, bet_paise, win_rank, win_paise, "
                             "points, started_at, finished_at) VALUES ('r', 'u2', 'TWO_PLAYER', 1000, 1, 1800, 0, 0, 0)")
                  .ok());
  auto stats = PlayerStatsOf(**db, "u1");
  ASSERT_TRUE(stats.ok());
  EXPECT_EQ(stats->Earnings, "64");  // 18 + 36.50 + 9.50
  EXPECT_EQ(stats->GWon, "3");
  // 3 / 7 is 42.86 percent, so the rate is rounded to the nearest whole number; cutting it off
  // would give 42.
  EXPECT_EQ(stats->WinR, "43");  // 3 of 7
  // Only first places count as wins: the two-player games ranked 2 and the four-player game ranked
  // 3 add to the games played but to none of these numbers.
  EXPECT_EQ(stats->TwoPWin, "1");
  EXPECT_EQ(stats->FourPWin, "1");
  EXPECT_EQ(stats->PvtTblWin, "1");
}

}  // namespace
}  // namespace ludo::server
