// What a room's plug-in decides about its seats: it may refuse a room, fix its seats, close it to
// newcomers, and seat computer players that hold no connection, never expire and keep no room.
#include <gtest/gtest.h>

#include "server/rooms/Rooms.h"

namespace ludo::server {
namespace {

using namespace std::chrono_literals;

// Refuses lobbies named "closed", gives every room three seats, and closes once told.
class SeatingPlugin : public RoomPlugin {
 public:
  explicit SeatingPlugin(bool& open) : open_(open) {}
  Result<void> Configure(RoomSetup& setup) override {
    if (setup.lobby_name == "closed") return Fail("No such table.");
    setup.options.MaxPlayers = 3;
    setup.seats_decided = true;
    return Ok();
  }
  bool AcceptsNewPlayers() const override { return open_; }
  void OnEvent(RoomContext&, const std::string&, const RoomEvent&) override {}

 private:
  bool& open_;
};

class RoomPluginSeatsTest : public ::testing::Test {
 protected:
  RoomPluginSeatsTest() : rooms_([this](const std::string&) { return std::make_unique<SeatingPlugin>(open_); }) {}
  JoinRequest Request(const std::string& user, const std::string& lobby = "table", int seats = 8) {
    JoinRequest request{user, lobby, "", "LudoPlugin", true, {}};
    request.options.MaxPlayers = seats;
    request.options.PlayerTtl = 10;
    request.options.EmptyRoomTtl = 20;
    return request;
  }
  bool open_ = true;
  RoomClock::time_point now_{};
  Rooms rooms_;
};

TEST_F(RoomPluginSeatsTest, ThePlugInDecidesTheRoomAndItsSeats) {
  auto refused = rooms_.CreateAndJoin(Request("a", "closed"), now_);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "No such table.");
  EXPECT_EQ(rooms_.room_count(), 0u);

  Room* room = rooms_.CreateAndJoin(Request("a"), now_)->room;
  EXPECT_EQ(room->options.MaxPlayers, 3) << "not the eight the request asked for";
  // A request naming another seat count still finds the table: the plug-in decided it.
  EXPECT_EQ(rooms_.JoinRandom(Request("b", "table", 2), now_)->room, room);
  open_ = false;
  EXPECT_FALSE(rooms_.JoinRandom(Request("c"), now_).ok()) << "a closed room takes nobody new";
  EXPECT_FALSE(rooms_.JoinByIds(Request("c"), room->lobby_id, room->id, now_).ok());
  // A player whose seat is kept still comes back.
  rooms_.Disconnected("b", now_);
  EXPECT_TRUE(rooms_.Rejoin("b", room->lobby_id, room->id, now_).ok());
}

TEST_F(RoomPluginSeatsTest, BotSeatsCountAsTakenButNeverExpireAndKeepNoRoom) {
  Room* room = rooms_.CreateAndJoin(Request("a"), now_)->room;
  const std::string lobby = room->lobby_id, id = room->id;
  EXPECT_TRUE(rooms_.AddBotSeat(*room, "bot:1", now_));
  EXPECT_TRUE(rooms_.AddBotSeat(*room, "bot:2", now_));
  EXPECT_FALSE(rooms_.AddBotSeat(*room, "bot:3", now_)) << "the table is full";
  EXPECT_FALSE(rooms_.JoinRandom(Request("b"), now_).ok());
  EXPECT_EQ(rooms_.PlayersByLobby().at("table"), 1u) << "players online are people";
  EXPECT_EQ(room->ConnectedPlayers(), (std::vector<std::string>{"a"}));

  // Long after any player's seat would have gone, the bots are still seated.
  auto expired = rooms_.Expire(now_ + 1h);
  EXPECT_TRUE(expired.empty());
  ASSERT_NE(rooms_.Find(lobby, id), nullptr);
  EXPECT_EQ(rooms_.Find(lobby, id)->seats.size(), 3u);

  // Once the last person has gone, bots alone do not keep the room.
  rooms_.RemoveSeat(*room, "a", now_ + 1h);
  rooms_.Expire(now_ + 1h + 21s);
  EXPECT_EQ(rooms_.Find(lobby, id), nullptr);
}

}  // namespace
}  // namespace ludo::server
