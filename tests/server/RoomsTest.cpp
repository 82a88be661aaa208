#include <gtest/gtest.h>

#include "server/rooms/Rooms.h"

namespace ludo::server {
namespace {

using namespace std::chrono_literals;

class RoomsTest : public ::testing::Test {
 protected:
  RoomsTest() : rooms_([](const std::string&) { return std::make_unique<RelayPlugin>(); }) {}

  JoinRequest Request(const std::string& user, const std::string& lobby = "classic", const std::string& name = "",
                      bool is_public = true, int seats = 2) {
    JoinRequest request{user, lobby, name, "LudoPlugin", is_public, {}};
    request.options.MaxPlayers = seats;
    request.options.PlayerTtl = 60;
    request.options.EmptyRoomTtl = 120;
    return request;
  }

  RoomClock::time_point now_{};
  Rooms rooms_;
};

TEST_F(RoomsTest, RandomJoinFindsAFreePublicSeatInTheSameLobbyOrFails) {
  EXPECT_FALSE(rooms_.JoinRandom(Request("a"), now_).ok());
  Room* room = rooms_.CreateAndJoin(Request("a"), now_)->room;
  ASSERT_NE(room, nullptr);

  EXPECT_FALSE(rooms_.JoinRandom(Request("b", "other-lobby"), now_).ok());
  EXPECT_FALSE(rooms_.JoinRandom(Request("b", "classic", "", true, 4), now_).ok());  // different table size
  auto joined = rooms_.JoinRandom(Request("b"), now_);
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(joined->room, room);
  EXPECT_FALSE(rooms_.JoinRandom(Request("c"), now_).ok());  // full now

  rooms_.CreateAndJoin(Request("host", "classic", "secret", false), now_).value();
  EXPECT_FALSE(rooms_.JoinRandom(Request("d"), now_).ok());  // private rooms are not matched
  auto by_name = rooms_.JoinByIds(Request("d", "classic", "secret"), "", "", now_);
  ASSERT_TRUE(by_name.ok());
  EXPECT_EQ(by_name->room->name, "secret");
}

TEST_F(RoomsTest, ClientNumbersAreClamped) {
  auto request = Request("a");
  request.options.MaxPlayers = 1000;
  request.options.PlayerTtl = -5;
  request.options.EmptyRoomTtl = 1 << 30;
  Room* room = rooms_.CreateAndJoin(request, now_)->room;
  EXPECT_EQ(room->options.MaxPlayers, 8);
  EXPECT_EQ(room->options.PlayerTtl, 0);
  EXPECT_EQ(room->options.EmptyRoomTtl, 24 * 3600);
}

TEST_F(RoomsTest, ASeatIsKeptForThePlayerTtlThenGivenUp) {
  Room* room = rooms_.CreateAndJoin(Request("a"), now_)->room;
  rooms_.JoinRandom(Request("b"), now_).value();
  const std::string lobby = room->lobby_id;
  const std::string id = room->id;

  rooms_.Disconnected("b", now_);
  EXPECT_FALSE(rooms_.IsConnectedMember("b", lobby, id));
  EXPECT_FALSE(rooms_.JoinRandom(Request("c"), now_).ok());  // the kept seat is not free

  now_ += 59s;
  EXPECT_TRUE(rooms_.Expire(now_).empty());
  auto back = rooms_.Rejoin("b", lobby, id, now_);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(rooms_.IsConnectedMember("b", lobby, id));

  rooms_.Disconnected("b", now_);
  now_ += 60s;
  auto expired = rooms_.Expire(now_);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].removed_players, std::vector<std::string>{"b"});
  EXPECT_FALSE(expired[0].room_removed);
  EXPECT_FALSE(rooms_.Rejoin("b", lobby, id, now_).ok());
  EXPECT_FALSE(rooms_.Rejoin("stranger", lobby, id, now_).ok());
}

TEST_F(RoomsTest, AnEmptyRoomIsRemovedAfterItsTtl) {
  Room* room = rooms_.CreateAndJoin(Request("a"), now_)->room;
  const std::string lobby = room->lobby_id;
  const std::string id = room->id;
  rooms_.Leave("a", lobby, id, now_).value();
  now_ += 119s;
  EXPECT_TRUE(rooms_.Expire(now_).empty());
  // Someone may still come back to the empty room before it goes.
  EXPECT_TRUE(rooms_.JoinByIds(Request("b"), lobby, id, now_).ok());
  rooms_.Leave("b", lobby, id, now_).value();
  now_ += 120s;
  auto expired = rooms_.Expire(now_);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_TRUE(expired[0].room_removed);
  EXPECT_EQ(rooms_.Find(lobby, id), nullptr);
  EXPECT_EQ(rooms_.room_count(), 0u);
}

TEST_F(RoomsTest, CreateAndJoinWithANameJoinsTheExistingRoom) {
  Room* first = rooms_.CreateAndJoin(Request("a", "private", "R1", false), now_)->room;
  EXPECT_EQ(rooms_.CreateAndJoin(Request("b", "private", "R1", false), now_)->room, first);
  EXPECT_FALSE(rooms_.CreateAndJoin(Request("c", "private", "R1", false), now_).ok());  // full
  EXPECT_NE(rooms_.CreateAndJoin(Request("c", "private", "R2", false), now_)->room, first);
  EXPECT_FALSE(rooms_.Leave("stranger", first->lobby_id, first->id, now_).ok());
}

TEST_F(RoomsTest, OneUserKeepsOnlySoManyRoomsOpen) {
  std::vector<Room*> mine;
  for (std::size_t i = 0; i < kDefaultRoomsPerUser; ++i)
    mine.push_back(rooms_.CreateAndJoin(Request("a", "lobby" + std::to_string(i)), now_)->room);
  auto refused = rooms_.CreateAndJoin(Request("a", "one-more"), now_);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("too many open rooms"), std::string::npos);
  EXPECT_EQ(rooms_.lobby_count(), kDefaultRoomsPerUser);  // the refusal made no lobby

  // Someone else still sits in the first room, so the cap holds; once the creator's own room is
  // deserted, a new one takes its place at once.
  rooms_.JoinByIds(Request("b"), mine[0]->lobby_id, mine[0]->id, now_).value();
  for (Room* room : mine) rooms_.Leave("a", room->lobby_id, room->id, now_).value();
  const std::string deserted = mine[1]->id;
  EXPECT_TRUE(rooms_.CreateAndJoin(Request("a", "one-more"), now_).ok());
  EXPECT_EQ(rooms_.room_count(), kDefaultRoomsPerUser);
  EXPECT_EQ(rooms_.Find(mine[0]->lobby_id, mine[0]->id), mine[0]);  // b's room stays
  for (Room* room : rooms_.RoomsOf("b")) EXPECT_NE(room->id, deserted);
  // Joining rooms others made is never capped.
  EXPECT_TRUE(rooms_.JoinRandom(Request("c", "lobby0"), now_).ok());
}

TEST_F(RoomsTest, CreateAndLeaveCyclesLeaveNothingBehind) {
  for (int cycle = 0; cycle < 1000; ++cycle) {
    Room* room = rooms_.CreateAndJoin(Request("a", "lobby-" + std::to_string(cycle)), now_)->room;
    rooms_.Leave("a", room->lobby_id, room->id, now_).value();
  }
  EXPECT_EQ(rooms_.room_count(), kDefaultRoomsPerUser);
  EXPECT_EQ(rooms_.lobby_count(), kDefaultRoomsPerUser);
  // A lobby goes with its last room.
  now_ += 120s;
  rooms_.Expire(now_);
  EXPECT_EQ(rooms_.room_count(), 0u);
  EXPECT_EQ(rooms_.lobby_count(), 0u);
  EXPECT_TRUE(rooms_.RoomsOf("a").empty());
}

TEST_F(RoomsTest, MembersAreFoundByTheRoomsIds) {
  Room* room = rooms_.CreateAndJoin(Request("a"), now_)->room;
  rooms_.JoinByIds(Request("b"), room->lobby_id, room->id, now_).value();
  EXPECT_EQ(rooms_.FindForMember("a", room->lobby_id, room->id), room);
  EXPECT_EQ(rooms_.FindForMember("c", room->lobby_id, room->id), nullptr);
  EXPECT_EQ(rooms_.FindForMember("a", "other-lobby", room->id), nullptr);
  rooms_.Disconnected("b", now_);
  EXPECT_EQ(rooms_.FindForMember("b", room->lobby_id, room->id), nullptr);  // a kept seat is not a sender
  EXPECT_EQ(rooms_.RoomsOf("b"), std::vector<Room*>{room});
}

// A plug-in that says which one it is, to tell the resumed logic from one made by name.
class MarkedPlugin : public RelayPlugin {
 public:
  explicit MarkedPlugin(std::string mark) : mark(std::move(mark)) {}
  std::string mark;
};

TEST_F(RoomsTest, ARestoredRoomKeepsItsIdsNamesAndSeatsForItsPlayersToComeBack) {
  RoomRestore restore{"lobby-7", "room-7", "ONLINE_CLASSIC_4_10", "ONLINE_CLASSIC_10_abc", "LudoPlugin", "a", true,
                      {}, {{"a", false}, {"b", false}, {"bot:1", true}, {"bot:2", true}}};
  restore.options.MaxPlayers = 4;
  restore.options.PlayerTtl = 60;
  restore.options.EmptyRoomTtl = 120;
  auto restored = rooms_.Restore(restore, std::make_unique<MarkedPlugin>("resumed"), now_);
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  Room* room = *restored;
  EXPECT_EQ(rooms_.Find("lobby-7", "room-7"), room);
  EXPECT_EQ(room->lobby_name, "ONLINE_CLASSIC_4_10");
  EXPECT_EQ(room->name, "ONLINE_CLASSIC_10_abc");
  EXPECT_EQ(dynamic_cast<MarkedPlugin*>(room->plugin.get())->mark, "resumed");
  EXPECT_TRUE(room->ConnectedPlayers().empty());
  EXPECT_EQ(rooms_.RoomsOf("a"), std::vector<Room*>{room});
  EXPECT_TRUE(rooms_.RoomsOf("bot:1").empty());

  // The same ids again, or the lobby's name under another id, are refused.
  EXPECT_FALSE(rooms_.Restore(restore, nullptr, now_).ok());
  restore.room_id = "room-8";
  restore.lobby_id = "lobby-8";
  EXPECT_FALSE(rooms_.Restore(restore, nullptr, now_).ok());

  // A full table takes nobody new; its player comes back to the kept seat by the room's ids.
  EXPECT_FALSE(rooms_.JoinRandom(Request("c", "ONLINE_CLASSIC_4_10", "", true, 4), now_).ok());
  EXPECT_FALSE(rooms_.JoinByIds(Request("c"), "lobby-7", "room-7", now_).ok());
  now_ += 59s;
  auto back = rooms_.JoinByIds(Request("a"), "lobby-7", "room-7", now_);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back->rejoined);
  EXPECT_EQ(rooms_.FindForMember("a", "lobby-7", "room-7"), room);

  // The player who never came back loses the seat a TTL after the restart; bots keep theirs.
  now_ += 1s;
  auto expired = rooms_.Expire(now_);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_EQ(expired[0].removed_players, std::vector<std::string>{"b"});
  EXPECT_EQ(room->seats.size(), 3u);

  // Once the last player has gone for good, the bots do not keep the room open.
  rooms_.Leave("a", "lobby-7", "room-7", now_).value();
  now_ += 120s;
  expired = rooms_.Expire(now_);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_TRUE(expired[0].room_removed);
  EXPECT_EQ(rooms_.Find("lobby-7", "room-7"), nullptr);
  EXPECT_EQ(rooms_.lobby_count(), 0u);
}

}  // namespace
}  // namespace ludo::server
