// The bot's witness on its own: what it accepts as a move by the rule book, what it calls a
// mismatch, captures, and the turn order it expects.
#include <gtest/gtest.h>

#include "bot/BoardWitness.h"

namespace ludo::testing {
namespace {

using ludoctl::bot::BoardWitness;
using rules::PawnPositions;

struct Table {
  std::vector<std::string> said;
  BoardWitness witness{[this](const std::string& m) { said.push_back(m); }};

  // Seats 0 ("a") and 2 ("b"), with their pawns.
  Table(PawnPositions a, PawnPositions b) {
    witness.SetSeats({0, 2});
    witness.SetPlayers({Player("a", 0, a), Player("b", 2, b)}, false);
  }
  static records::LPlayerData Player(const std::string& user, int pos, PawnPositions pawns) {
    records::LPlayerData player;
    player.UserId = user;
    player.Pos = pos;
    std::vector<records::LPawnDataModel> data;
    for (int i = 0; i < 4; ++i) data.push_back({i, pawns[static_cast<std::size_t>(i)]});
    player.PawnData = data;
    return player;
  }
  void Turn(const std::string& user, int pos, int value) {
    witness.Turn({user, pos, 15, 15, false, value, true}, false);
  }
  void Move(const std::string& user, int pawn, int value, int from, int to) {
    witness.Move({user, pawn, value, from, to});
  }
};

constexpr PawnPositions kYard{-1, -1, -1, -1};

TEST(BoardWitness, MovesAreCheckedAgainstTheRuleBook) {
  struct Case {
    const char* what;
    const char* user;
    int pawn, value, from, to;
    const char* says;  // nullptr: accepted
  } cases[] = {
      {"a six opens a pawn", "a", 0, 6, -1, 0, nullptr},
      {"a walk on the path", "a", 1, 4, 10, 14, nullptr},
      {"a target the value does not reach", "a", 1, 4, 10, 15, "the rules give 14"},
      {"a pawn that was elsewhere", "a", 1, 4, 11, 15, "it stood at 10"},
      {"the yard needs a six", "a", 0, 5, -1, 0, "cannot move with 5"},
      {"a value other than the turn's", "a", 1, 3, 10, 13, "the turn's value was"},
      {"past the win box", "a", 2, 4, 54, 58, "cannot move with 4"},
      {"out of turn", "b", 0, 6, -1, 0, "during the turn of position 0"},
      {"a player without a seat", "c", 0, 6, -1, 0, "has no seat"},
  };
  for (const auto& c : cases) {
    Table table({-1, 10, 54, -1}, kYard);
    table.Turn("a", 0, c.pawn == 1 && c.value == 3 ? 4 : c.value);
    table.Move(c.user, c.pawn, c.value, c.from, c.to);
    if (!c.says) {
      EXPECT_TRUE(table.said.empty()) << c.what << ": " << ::testing::PrintToString(table.said);
      EXPECT_EQ(table.witness.Board().at(0)[static_cast<std::size_t>(c.pawn)], c.to) << c.what;
    } else {
      ASSERT_FALSE(table.said.empty()) << c.what;
      EXPECT_NE(table.said.front().find(c.says), std::string::npos) << c.what << ": " << table.said.front();
      EXPECT_EQ(table.witness.mismatches(), static_cast<int>(table.said.size()));
    }
  }
}

TEST(BoardWitness, ALandingSendsALonePawnHomeButNotOnASafeCellOrFromABlock) {
  // Seat 2's path index i is seat 0's index i + 26 on the ring.
  struct Case {
    const char* what;
    PawnPositions b;
    int to;  // seat 0's landing index, reached with a three
    PawnPositions b_after;
  } cases[] = {
      {"a lone pawn is captured", {1, -1, -1, -1}, 27, {-1, -1, -1, -1}},
      {"a block of two stays", {1, 1, -1, -1}, 27, {1, 1, -1, -1}},
      {"a safe star keeps it", {8, -1, -1, -1}, 34, {8, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    Table table({c.to - 3, -1, -1, -1}, c.b);
    table.Turn("a", 0, 3);
    table.Move("a", 0, 3, c.to - 3, c.to);
    EXPECT_TRUE(table.said.empty()) << c.what << ": " << ::testing::PrintToString(table.said);
    EXPECT_EQ(table.witness.Board().at(2), c.b_after) << c.what;
  }
}

TEST(BoardWitness, TheNextTurnFollowsTheRules) {
  {  // A six earns another turn; without a six the turn passes.
    Table table({10, -1, -1, -1}, {20, -1, -1, -1});
    table.Turn("a", 0, 6);
    table.Move("a", 0, 6, 10, 16);
    table.Turn("a", 0, 3);
    table.Move("a", 0, 3, 16, 19);
    table.Turn("b", 2, 2);
    EXPECT_TRUE(table.said.empty()) << ::testing::PrintToString(table.said);
  }
  {  // Without the six, the same player again is out of order.
    Table table({10, -1, -1, -1}, {20, -1, -1, -1});
    table.Turn("a", 0, 3);
    table.Move("a", 0, 3, 10, 13);
    table.Turn("a", 0, 2);
    ASSERT_EQ(table.said.size(), 1u);
    EXPECT_NE(table.said[0].find("the rules give position 2"), std::string::npos) << table.said[0];
  }
  {  // A missed turn or a roll that moves nothing passes it; a replayed turn is not checked.
    Table table({10, -1, -1, -1}, {20, -1, -1, -1});
    table.Turn("a", 0, 6);
    table.witness.Skip({"a", 0, 1});
    table.Turn("b", 2, 5);
    table.Turn("a", 0, 1);
    table.witness.Turn({"a", 0, 15, 9, false, 1, true}, true);
    EXPECT_TRUE(table.said.empty()) << ::testing::PrintToString(table.said);
  }
}

TEST(BoardWitness, ASynchronisationMustAgreeUnlessEventsWereMissed) {
  Table table({10, -1, -1, -1}, kYard);
  records::SyncGameDataModel sync;
  sync.UserId = "a";
  sync.Pos = 0;
  sync.PawnData = std::vector<records::LPawnDataModel>{{0, 12}, {1, -1}, {2, -1}, {3, -1}};
  table.witness.Sync({sync}, true);
  ASSERT_EQ(table.said.size(), 1u);
  EXPECT_NE(table.said[0].find("the moves put them at [10, -1, -1, -1]"), std::string::npos) << table.said[0];
  EXPECT_EQ(table.witness.Board().at(0)[0], 12);  // the server's word is taken from then on

  table.witness.Unsure();  // a dropped socket: moves come unchecked until the table is sent again
  table.Move("a", 0, 4, 30, 34);
  EXPECT_EQ(table.said.size(), 1u) << ::testing::PrintToString(table.said);
  EXPECT_EQ(table.witness.Board().at(0)[0], 34);
}

}  // namespace
}  // namespace ludo::testing
