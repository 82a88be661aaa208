/*
 * Tests who plays next and whether a player rolls again. TurnRotation gives the next seat from the
 * last one and skips players marked as finished. TurnFlags carries the run of sixes and what the
 * last move earned; CountSixes updates it after a roll, NoteRollCandidates records whether that
 * roll could be used, and TakeExtraTurn then decides and resets it.
 */
#include "rules/Turns.h"

#include <gtest/gtest.h>

#include <vector>

namespace ludo::rules {
namespace {

// Feeds each returned seat back in as the last one, as a running game would. It stops early when
// no seat is left, so the result is shorter than asked and the comparison fails.
std::vector<int> Play(TurnRotation& rotation, int turns, std::optional<int> last = std::nullopt) {
  std::vector<int> order;
  for (int i = 0; i < turns; ++i) {
    last = rotation.ManageTurnList(last);
    if (!last) break;
    order.push_back(*last);
  }
  return order;
}

TEST(TurnsTest, RotationCyclesThroughSeatsInAscendingPositionSkippingFinishedPlayers) {
  struct Case {
    const char* name;
    std::vector<int> seated;
    std::vector<int> finished;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"four seats", {0, 1, 2, 3}, {}, {0, 1, 2, 3, 0, 1}},
      {"two seats", {0, 2}, {}, {0, 2, 0, 2}},
      {"seats given in any order", {3, 0, 2, 1}, {}, {0, 1, 2, 3, 0}},
      {"a finished player is skipped", {0, 1, 2, 3}, {1}, {0, 2, 3, 0, 2, 3}},
      {"two finished players", {0, 1, 2, 3}, {0, 2}, {0, 1, 3, 1, 3}},
  };
  for (const auto& c : cases) {
    TurnRotation rotation(c.seated);
    for (int p : c.finished) rotation.SetWin(p);
    // The first turn always goes to the first seat, finished or not (a fresh game has none).
    EXPECT_EQ(Play(rotation, static_cast<int>(c.order.size())), c.order) << c.name;
  }
}

TEST(TurnsTest, PlayerFinishingMidGameDropsOutOfTheRotation) {
  TurnRotation rotation(std::vector<int>{0, 1, 2, 3});
  EXPECT_EQ(Play(rotation, 2), (std::vector<int>{0, 1}));
  rotation.SetWin(1);
  // Seat 1 has just finished but is still passed as the last seat, so the rotation must go on from
  // a finished player's place to seat 2.
  EXPECT_EQ(Play(rotation, 5, 1), (std::vector<int>{2, 3, 0, 2, 3}));
  rotation.SetWin(2);
  rotation.SetWin(3);
  rotation.SetWin(0);
  EXPECT_EQ(rotation.ManageTurnList(3), std::nullopt);
}

TEST(TurnsTest, TheThirdSixInARowVoidsTheRoll) {
  TurnFlags flags;
  EXPECT_FALSE(CountSixes(flags, 6));
  EXPECT_FALSE(CountSixes(flags, 6));
  EXPECT_EQ(flags.Player6Count, 2);
  EXPECT_TRUE(CountSixes(flags, 6));
  // A value other than six starts the count again and clears what the last move earned.
  flags = {2, true, true, true};
  // The count stood at 2, so one more six would have voided the roll; the four breaks the run.
  EXPECT_FALSE(CountSixes(flags, 4));
  EXPECT_EQ(flags.Player6Count, 0);
  EXPECT_FALSE(flags.IsPlayerGet6 || flags.IsPlayerBite || flags.IsPlayerPawnInWinBox);
  // A configured limit.
  TurnFlags two;
  // With a limit of 2 the second six already voids the roll.
  EXPECT_FALSE(CountSixes(two, 6, 2));
  EXPECT_TRUE(CountSixes(two, 6, 2));
}

TEST(TurnsTest, ExtraTurns) {
  struct Case {
    const char* name;
    TurnFlags flags;
    bool finished;
    bool again;
  };
  // The flags are listed as count, six, capture, win box. A count of 3 cancels the extra turn
  // although the six flag is set.
  const Case cases[] = {
      {"six", {1, true, false, false}, false, true},
      {"capture", {0, false, true, false}, false, true},
      {"win box", {0, false, false, true}, false, true},
      {"nothing earned", {0, false, false, false}, false, false},
      {"the roll that completes the player", {1, true, true, true}, true, false},
      {"third six", {3, true, false, false}, false, false},
      {"six then capture keeps the count", {2, true, true, false}, false, true},
  };
  for (const auto& c : cases) {
    // TakeExtraTurn changes its argument, so it works on a copy and the case keeps the count to
    // compare with.
    TurnFlags flags = c.flags;
    EXPECT_EQ(TakeExtraTurn(flags, c.finished), c.again) << c.name;
    if (c.again) {
      // The same player goes on, so the run of sixes must survive: a count of 2 stays 2 and the
      // next six is the third. When the turn passes, the count drops to 0 for the next player.
      EXPECT_EQ(flags.Player6Count, c.flags.Player6Count) << c.name;
      EXPECT_FALSE(flags.IsPlayerBite || flags.IsPlayerPawnInWinBox) << c.name;
    } else {
      EXPECT_EQ(flags.Player6Count, 0) << c.name;
      EXPECT_FALSE(flags.IsPlayerGet6 || flags.IsPlayerBite || flags.IsPlayerPawnInWinBox) << c.name;
    }
  }
}

TEST(TurnsTest, ASixWithNothingToMoveEarnsNoExtraTurn) {
  TurnFlags flags;
  CountSixes(flags, 6);
  // The last argument says whether any pawn could use the roll. It has to be noted after
  // CountSixes and before TakeExtraTurn, which otherwise would grant a turn for the six alone.
  NoteRollCandidates(flags, 6, false);
  EXPECT_FALSE(TakeExtraTurn(flags, false));

  TurnFlags moved;
  CountSixes(moved, 6);
  NoteRollCandidates(moved, 6, true);
  EXPECT_TRUE(TakeExtraTurn(moved, false));
}

}  // namespace
}  // namespace ludo::rules
