// The table's menu on the real game scene: what each entry does at a game on the phone, and
// taking players out of a pass-and-play game, at rest and in the middle of a move.
#include <gtest/gtest.h>

#include "TableHarness.h"

namespace ludo::table {
namespace {

using testing::ComputerGame;
using testing::PassAndPlay;
using testing::TableHarness;

// Runs until the first turn is shown (the menu button comes up with it).
void ToFirstTurn(TableHarness& harness) {
  // ASSERT_TRUE here leaves only this helper, not the calling test: if the button never comes up
  // the failure is recorded and the test body still goes on.
  ASSERT_TRUE(harness.Run().RunUntil([&] { return harness.Controller().View().BtnMenu->ActiveSelf(); }, 10, true));
}

void OpenMenu(TableHarness& harness) {
  harness.Controller().View().BtnMenu->Press();
  ASSERT_TRUE(harness.Presentation().GameMenu().IsShown());
}

// Has to use EXPECT rather than ASSERT, since a fatal assertion needs a function that returns
// void. The reference points into the harness's presentation, so it must not outlive the harness.
ingame::RemovePlayerDialogController& OpenRemoveDialog(TableHarness& harness) {
  OpenMenu(harness);
  harness.Presentation().GameMenu().BtnRemovePlayer().Press();
  EXPECT_FALSE(harness.Presentation().GameMenu().IsShown());
  EXPECT_TRUE(harness.Presentation().RemovePlayer().IsShown());
  return harness.Presentation().RemovePlayer();
}

// The result of GetPlayer() is dereferenced at once, so ask only for a position that has a seat,
// after the first turn is shown. A seat whose player was removed is still found here; its
// IsPlayer() is then false.
LPlayerController& SeatAt(TableHarness& harness, int pos) { return *harness.Controller().GetPlayer("", pos); }

TEST(GameMenu, HiddenUntilTheFirstTurnThenClosesWithoutTouchingTheGame) {
  TableHarness harness(ComputerGame(2, 7));
  EXPECT_FALSE(harness.Controller().View().BtnMenu->ActiveSelf());
  ToFirstTurn(harness);
  OpenMenu(harness);
  auto& menu = harness.Presentation().GameMenu();
  EXPECT_EQ(menu.GameType(), records::GameType::COMPUTER);
  EXPECT_FALSE(menu.BtnRemovePlayer().ActiveSelf()) << "only pass-and-play takes players out";
  menu.BtnClose().Press();
  EXPECT_FALSE(menu.IsShown());
  // Tells closing from leaving: the Exit entry raises this count at once, the close button must
  // not.
  EXPECT_EQ(harness.lobbyLoads, 0);
  EXPECT_TRUE(harness.PlayToResult()) << "the game goes on to its end";
}

TEST(GameMenu, TheEndOfTheGameClosesTheMenu) {
  TableHarness harness(ComputerGame(2, 7));
  ToFirstTurn(harness);
  OpenMenu(harness);
  // Nobody presses the close button here, so the game has to run on under the open menu and close
  // it itself.
  ASSERT_TRUE(harness.PlayToResult());
  EXPECT_FALSE(harness.Presentation().GameMenu().IsShown()) << "the result is not hidden under it";
}

TEST(GameMenu, ExitLeavesAGameOnThePhoneAtOnce) {
  TableHarness harness(ComputerGame(2, 7));
  ToFirstTurn(harness);
  OpenMenu(harness);
  harness.Presentation().GameMenu().BtnExit().Press();
  // No frame is run after the press, so a game on the phone reaches the lobby without waiting for
  // anything. An online table waits for the server's answer instead.
  EXPECT_EQ(harness.lobbyLoads, 1);
  EXPECT_FALSE(harness.Presentation().GameMenu().IsShown());
}

TEST(GameMenu, RulesWithoutTheInternetOnlyTellTheTable) {
  // The harness's table has no services: the rules entry must only close the menu.
  TableHarness harness(ComputerGame(2, 7));
  ToFirstTurn(harness);
  OpenMenu(harness);
  harness.Presentation().GameMenu().BtnGameRule().Press();
  EXPECT_FALSE(harness.Presentation().GameMenu().IsShown());
  EXPECT_EQ(harness.lobbyLoads, 0);
}

TEST(RemovePlayer, RowsFollowTheSeatsAndAnEmptyRowCannotBePressed) {
  TableHarness harness(PassAndPlay(2, 11));
  ToFirstTurn(harness);
  OpenMenu(harness);
  EXPECT_TRUE(harness.Presentation().GameMenu().BtnRemovePlayer().ActiveSelf());
  harness.Presentation().GameMenu().BtnClose().Press();
  auto& dialog = OpenRemoveDialog(harness);
  // A reference to the dialog's own rows, so after the dialog is opened a second time below it
  // shows the refreshed content without being fetched again.
  const auto& rows = dialog.itemPlayers();
  EXPECT_TRUE(rows[0].Root().ActiveSelf());
  EXPECT_FALSE(rows[1].Root().ActiveSelf()) << "position 1 is not part of a two-player game";
  EXPECT_TRUE(rows[2].Root().ActiveSelf());
  EXPECT_EQ(rows[2].txtName().Value(), SeatAt(harness, 2).Name());
  EXPECT_TRUE(rows[2].BtnRemovePlayer().EffectivelyInteractable());

  // Position 0 waits for its die: the table is at rest and the player at 2 leaves at once.
  rows[2].BtnRemovePlayer().Press();
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_FALSE(SeatAt(harness, 2).IsPlayer());
  // The departure has to reach both the seat controller and the game the rules work on; checking
  // one would not show that the other followed.
  EXPECT_EQ(harness.Controller().Game().Seat(2).state, rules::PlayerState::INACTIVE);

  // The test runs no frames between the removal and this second opening, so it sees the table just
  // as the departure left it.
  OpenRemoveDialog(harness);
  EXPECT_TRUE(rows[2].Root().ActiveSelf());
  EXPECT_EQ(rows[2].txtName().Value(), "") << "a seat no longer playing shows no name";
  EXPECT_FALSE(rows[2].BtnRemovePlayer().EffectivelyInteractable());
}

TEST(RemovePlayer, TheOthersPlayOnAndTheResultRanksOnlyThem) {
  TableHarness harness(PassAndPlay(4, 13));
  ToFirstTurn(harness);
  const std::string leaving = SeatAt(harness, 1).UserId();
  harness.Controller().RemovePlayer(leaving);
  EXPECT_FALSE(SeatAt(harness, 1).IsPlayer());
  ASSERT_TRUE(harness.PlayToResult());
  const auto& items = harness.Presentation().Result().Items();
  // Four seats less the one that left give three rows: two finish with ranks 1 and 2, and the last
  // one still playing gets rank 3.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items.back().txtRank->Value(), "3") << "the player left over ranks last of those still playing";
  // The whole record can be searched, because the removal came during the first turn, before
  // position 1 had one of its own.
  for (const testing::StampedEvent& e : harness.events) {
    if (e.event.kind == TableEvent::Kind::TurnShown) {
      EXPECT_NE(e.event.Pos, 1) << "no turn for the seat that left";
    }
  }
}

TEST(RemovePlayer, TheTurnHolderLeavingPassesTheTurn) {
  TableHarness harness(PassAndPlay(4, 13));
  ToFirstTurn(harness);
  // Without this premise the removal would take out a waiting player, and the test would say
  // nothing about passing the turn.
  ASSERT_EQ(harness.Controller().CurrentTurnPos(), 0);
  harness.Controller().RemovePlayer(SeatAt(harness, 0).UserId());
  ASSERT_TRUE(harness.Run().RunUntil([&] { return harness.Controller().CurrentTurnPos() != 0; }, 5, true));
  EXPECT_EQ(harness.Controller().CurrentTurnPos(), 1);
  EXPECT_TRUE(SeatAt(harness, 1).handIcon().IsActive()) << "the next player's die waits for a tap";
}

TEST(RemovePlayer, DuringARollTheSeatGoesOnceTheRollIsOver) {
  TableHarness harness(PassAndPlay(2, 11));
  ToFirstTurn(harness);
  LPlayerController& first = SeatAt(harness, 0);
  // No frame is run between this press and the removal, so the roll is certain to be still under
  // way when the removal is asked for.
  first.diceController().Node().Press();
  ASSERT_TRUE(first.diceController().IsRolling());
  harness.Controller().RemovePlayer(first.UserId());
  EXPECT_TRUE(first.IsPlayer()) << "the roll under way is finished first";
  // Whatever the roll brings (a walk, another roll), the seat leaves before the next turn and
  // the player left over wins.
  ASSERT_TRUE(harness.PlayToResult(60));
  EXPECT_FALSE(first.IsPlayer());
  const auto& items = harness.Presentation().Result().Items();
  // Whoever was taken out gets no row at all, so a two-player game ends with a single one.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front().txtRank->Value(), "1");
}

TEST(RemovePlayer, TakingOutAllButOneEndsTheGame) {
  TableHarness harness(PassAndPlay(4, 13));
  ToFirstTurn(harness);
  // The three removals follow each other without a frame between them. The holder of the turn at
  // position 0 stays, and the third removal leaves the player there alone, which is what ends the
  // game.
  for (int pos : {1, 2, 3}) harness.Controller().RemovePlayer(SeatAt(harness, pos).UserId());
  ASSERT_TRUE(harness.Run().RunUntil([&] { return harness.Presentation().Result().IsShown(); }, 5, true));
  const auto& items = harness.Presentation().Result().Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front().txtRank->Value(), "1");
}

}  // namespace
}  // namespace ludo::table
