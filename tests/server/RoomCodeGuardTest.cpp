// Joining private tables by code: wrong codes per user, the growing wait, and who may open the
// room of a fresh code.
#include <gtest/gtest.h>

#include "server/rooms/RoomCodeGuard.h"

namespace ludo::server {
namespace {

using namespace std::chrono_literals;

constexpr const char* kWrong = "There is no open table with that code.";

class RoomCodeGuardTest : public ::testing::Test {
 protected:
  RoomCodeGuardTest()
      : rooms_([](const std::string&) { return std::make_unique<RelayPlugin>(); }),
        guard_([this] { return now_; }) {}

  JoinRequest Request(const std::string& user, const std::string& code) {
    JoinRequest request{user, kPrivateLobbyName, code, "LudoPlugin", false, {}};
    request.options.MaxPlayers = 2;
    return request;
  }
  // A join by code ("3" without ids) as the hub hands it over; "" when it may go on.
  std::string Join(const std::string& user, const std::string& code, const std::string& method = "3") {
    return guard_.AdmitRoomRequest(Request(user, code), method, "", "", rooms_).value_or("");
  }
  void OpenRoom(const std::string& host, const std::string& code) {
    guard_.Reserved(code, host, 1h);
    ASSERT_EQ(Join(host, code, "1"), "");
    ASSERT_TRUE(rooms_.CreateAndJoin(Request(host, code), now_).ok());
  }

  RoomClock::time_point now_{};
  Rooms rooms_;
  RoomCodeGuard guard_;
};

TEST_F(RoomCodeGuardTest, FiveWrongCodesAMinuteThenAWaitThatDoubles) {
  OpenRoom("host", "1234567890");
  struct Step {
    const char* what;
    std::chrono::seconds after;  // time passed before the try
    const char* code;
    std::string expected;
  };
  const std::vector<Step> steps = {
      {"a right code", 0s, "1234567890", ""},
      {"wrong 1", 0s, "1111111111", kWrong},
      {"wrong 2", 1s, "1111111112", kWrong},
      {"a right code between wrong ones changes no count", 1s, "1234567890", ""},
      {"wrong 3", 1s, "1111111113", kWrong},
      {"wrong 4", 1s, "1111111114", kWrong},
      {"wrong 5 starts the first wait", 1s, "1111111115", "Too many wrong room codes. Please try again in 1 minute."},
      {"even a right code waits", 1s, "1234567890", "Too many wrong room codes. Please try again in 1 minute."},
      {"the wait is over", 60s, "1234567890", ""},
      {"wrong again", 0s, "2222222221", kWrong},
      {"wrong", 0s, "2222222222", kWrong},
      {"wrong", 0s, "2222222223", kWrong},
      {"wrong", 0s, "2222222224", kWrong},
      {"the second wait is twice as long", 0s, "2222222225", "Too many wrong room codes. Please try again in 2 minutes."},
      {"still waiting after one minute", 61s, "1234567890", "Too many wrong room codes. Please try again in 1 minute."},
      {"over after two", 60s, "1234567890", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    now_ += step.after;
    EXPECT_EQ(Join("guesser", step.code), step.expected);
  }
}

TEST_F(RoomCodeGuardTest, WrongCodesSpreadOverMoreThanAMinuteNeverWait) {
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Join("slow", "100000000" + std::to_string(i % 10)), kWrong) << i;
    now_ += 16s;  // at most 4 inside any minute
  }
  EXPECT_EQ(guard_.WaitLeft("slow"), 0s);
}

TEST_F(RoomCodeGuardTest, TheCountIsPerUserWhateverTheWayTheyAsk) {
  // Room requests and the "is this code open" procedure count together.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Join("mallory", "900000000" + std::to_string(i)), kWrong);
  EXPECT_EQ(guard_.CountIfWrong("mallory", false).value_or(""), kWrong);
  EXPECT_NE(guard_.CountIfWrong("mallory", false).value_or("").find("Too many wrong room codes"), std::string::npos);
  EXPECT_TRUE(guard_.RefusalWhileWaiting("mallory").has_value());
  EXPECT_EQ(guard_.WaitLeft("mallory"), 60s);
  // Another user is not held up by it.
  EXPECT_FALSE(guard_.RefusalWhileWaiting("trudy").has_value());
  EXPECT_EQ(Join("trudy", "9000000000"), kWrong);
}

TEST_F(RoomCodeGuardTest, TheWaitGrowsToItsCapAndIsForgottenADayAfterTheLast) {
  auto reach_limit = [&] {
    std::string last;
    for (int i = 0; i < 5; ++i) last = Join("eve", "800000000" + std::to_string(i));
    return guard_.WaitLeft("eve");
  };
  const std::vector<std::chrono::seconds> waits = {60s, 120s, 240s, 480s, 960s, 1920s, 3600s, 3600s};
  for (auto expected : waits) {
    EXPECT_EQ(reach_limit(), expected);
    now_ += expected;
  }
  now_ += 24h;
  EXPECT_EQ(reach_limit(), 60s);
}

TEST_F(RoomCodeGuardTest, OnlyTheCreatorOpensTheRoomOfAFreshCodeAndOnlyOnce) {
  guard_.Reserved("5555555555", "host", 1h);
  EXPECT_EQ(Join("friend", "5555555555", "1"), kWrong) << "a code whose room is not open yet";
  EXPECT_EQ(Join("host", "5555555555", "1"), "");
  // The creator's room went before anyone came: the code does not open another.
  EXPECT_EQ(Join("host", "5555555555", "1"), kWrong);

  // A room whose players have all gone (a table closed unstarted, a game over) is no open table.
  OpenRoom("host", "4444444444");
  ASSERT_EQ(Join("friend", "4444444444"), "");
  Room* room = const_cast<Room*>(rooms_.FindNamed(kPrivateLobbyName, "4444444444"));
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(rooms_.Leave("host", room->lobby_id, room->id, now_).ok());
  EXPECT_EQ(Join("friend", "4444444444"), kWrong);

  guard_.Reserved("6666666666", "host", 10s);
  now_ += 11s;
  EXPECT_EQ(Join("host", "6666666666", "1"), kWrong) << "an expired code";
}

TEST_F(RoomCodeGuardTest, RequestsOutsideThePrivateLobbyOrByIdsAreNotLookedAt) {
  for (int i = 0; i < 10; ++i) {
    JoinRequest request{"player", "ONLINE_CLASSIC_2_10", "ONLINE_CLASSIC_10", "LudoPlugin", true, {}};
    EXPECT_FALSE(guard_.AdmitRoomRequest(request, "1", "", "", rooms_).has_value());
    EXPECT_FALSE(guard_.AdmitRoomRequest(Request("player", "1"), "3", "lobby-id", "room-id", rooms_).has_value());
    EXPECT_FALSE(guard_.AdmitRoomRequest(Request("player", "1"), "2", "", "", rooms_).has_value());
  }
  EXPECT_EQ(guard_.WaitLeft("player"), 0s);
  // A switch by name is a join by name.
  EXPECT_EQ(Join("player", "7777777777", "5"), kWrong);
}

}  // namespace
}  // namespace ludo::server
