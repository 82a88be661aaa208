// The in-game cues: the start countdown, the turn timer ring's warning and time-out, the result
// dialog of a game on the phone.
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "ingame/ActionTimeController.h"
#include "ingame/GameStartController.h"
#include "ingame/GameWinDialogController.h"
#include "ingame/InGameLayouts.h"

namespace ludo::ingame {
namespace {

// One timer run, with times in seconds. A negative warnAfter means the warning is not checked for
// that case.
struct TimerCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  double total, remaining;
  double warnAfter;     // elapsed steps' time at which the warning comes (first step at or past it)
  double timeOutAfter;  // time from the start at which it times out
};

class ActionTimerCases : public ::testing::TestWithParam<TimerCase> {};

TEST_P(ActionTimerCases, WarnsOnceAndTimesOut) {
  const TimerCase& c = GetParam();
  ActionTimeController timer;
  double warnedAt = -1, timedOutAt = -1, now = 0;
  int warnings = 0;
  // Both callbacks note the test's own time, and -1 in either variable means it has not been
  // called.
  timer.OnStartActionTime([&] { warnedAt = now, ++warnings; }, [&] { timedOutAt = now; }, c.total, c.remaining);
  constexpr double kStep = 0.02;
  // The limit of 2000 steps is 40 seconds, well past the longest case of 15. A timer that never
  // ends leaves timedOutAt at -1, and the comparison below fails instead of the test hanging.
  for (int i = 0; i < 2000 && timedOutAt < 0; ++i) {
    // Time moves before the step, so a callback fired by the first step is noted at 0.02 and not
    // at 0.
    now += kStep;
    timer.FixedStep(kStep);
  }
  // One step of slack covers the rounding gathered by adding 0.02 hundreds of times, which can
  // push the end to a neighbouring step.
  EXPECT_NEAR(timedOutAt, c.timeOutAfter, kStep + 1e-9);
  if (c.warnAfter >= 0) {
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(warnedAt, c.warnAfter, kStep + 1e-9);
  }
  EXPECT_FALSE(timer.IsActiveTimer);
}

// The last case starts with 10 of 15 seconds gone, so its warning at 0.52 is the same elapsed
// 10.52 as in the first case. With nothing left, the time-out still waits for a step and does not
// come from the start call.
INSTANTIATE_TEST_SUITE_P(
    InGame, ActionTimerCases,
    ::testing::Values(TimerCase{"FifteenSecondsWarnsPastTenAndAHalf", 15, 15, 10.52, 15},
                      TimerCase{"TenSecondsWarnsAtSevenAndAHalf", 10, 10, 7.5, 10},
                      TimerCase{"NothingLeftTimesOutAtTheNextStep", 15, 0, -1, 0.02},
                      TimerCase{"FiveOfFifteenLeftTimesOutAfterFive", 15, 5, 0.52, 5}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ActionTimer, RingStartsFromTheElapsedShare) {
  engine::Image ring;
  ActionTimeController timer(&ring);
  timer.OnStartActionTime({}, {}, 15, 5);
  // Starting leaves the ring empty; the share appears with the first step. With 5 of 15 seconds
  // left, 10 are gone, and one step makes it 10.02 / 15, about 0.668.
  EXPECT_FLOAT_EQ(ring.FillAmount(), 0.0f);
  timer.FixedStep(0.02);
  EXPECT_NEAR(ring.FillAmount(), 10.02 / 15, 1e-5);
}

// Gives the cues a scheduler and tweens driven by a manual clock, with an empty sound callback.
// The members depend on each other in declaration order, so that order has to stay.
class CueFixture : public ::testing::Test {
 protected:
  CueFixture() : loop_(clock_), run_(loop_, clock_), context_{loop_.scheduler(), loop_.tweens(), {}, {}} {}
  engine::ManualClock clock_;
  engine::MainLoop loop_;
  engine::FrameStepper run_;
  table::TableContext context_;
};

TEST_F(CueFixture, CountdownShowsThreeDigitsThenTheTitleForFourPointSevenSeconds) {
  engine::Node& screen = AddLayout(loop_.stage().LayerRoot(engine::Layer::Screen), kGameScreenLayout, nullptr);
  GameStartController start(BindGameStart(screen), context_);
  start.SetActive(true);
  std::vector<std::string> digits;
  for (double t : {0.05, 0.95, 1.85}) {
    // The list holds times since the start, and subtracting the current time turns them into
    // durations: 0.95 after 0.05 runs 0.9 seconds. An overshoot in one run is made up in the next.
    run_.RunFor(t - clock_.Now(), false);
    digits.push_back(start.Parts().TimerCount->Sprite());
  }
  EXPECT_EQ(digits, (std::vector<std::string>{"GamePlay/Count/3", "GamePlay/Count/2", "GamePlay/Count/1"}));
  run_.RunFor(2.8 - clock_.Now(), false);
  // At 2.8 seconds the title is caught in mid-flight, over 100 units to each side; by 3.3 both
  // halves stand at their final places.
  EXPECT_TRUE(start.Parts().Game->ActiveSelf());
  EXPECT_LT(start.Parts().Game->AnchoredPosition().x, -100) << "coming in from the left";
  EXPECT_GT(start.Parts().Start->AnchoredPosition().x, 100) << "coming in from the right";
  run_.RunFor(3.3 - clock_.Now(), false);
  EXPECT_EQ(start.Parts().Game->AnchoredPosition(), (engine::Vec2{0, -90})) << "one above the other, centred";
  EXPECT_EQ(start.Parts().Start->AnchoredPosition(), (engine::Vec2{0, 90}));
  // The two checks close in on the end at 4.7 seconds: still active at 4.65, gone at 4.75.
  run_.RunFor(4.65 - clock_.Now(), false);
  EXPECT_TRUE(start.IsActive());
  run_.RunFor(4.75 - clock_.Now(), false);
  EXPECT_FALSE(start.IsActive());
}

TEST_F(CueFixture, ResultOfAGameOnThePhone) {
  GameWinDialogController dialog(loop_.stage().LayerRoot(engine::Layer::Modal), context_, "U");
  std::vector<records::LWinningDataModel> list(2);
  list[0].UserId = "U", list[0].Name = "You", list[0].Rank = 1, list[0].PicUrl = "1";
  list[1].UserId = "U2", list[1].Name = "Computer", list[1].Rank = 2, list[1].PicUrl = "comp_1";
  int back = 0;
  // The last argument marks a game on the phone, which leaves the amounts blank, hides the share
  // button and sets the limit to 40.
  dialog.InitDialog(list, [&] { ++back; }, true);
  ASSERT_EQ(dialog.Items().size(), 2u);
  EXPECT_EQ(dialog.Items()[0].txtName->Value(), "You");
  EXPECT_EQ(dialog.Items()[1].ImgProfilePic->Sprite(), "Default/User/comp_1");
  EXPECT_EQ(dialog.Items()[0].txtWinAmount->Value(), "");
  EXPECT_FALSE(dialog.BtnShare().ActiveSelf());
  EXPECT_EQ(dialog.AutoCloseLimit(), 40);
  // Two seconds are far below the limit of 40, so the single call counted below can only come from
  // the press.
  run_.RunFor(2, true);
  dialog.BtnBackToLobby().Press();
  EXPECT_EQ(back, 1) << "the button does not wait for the timer";
  // Opening it again replaces the rows: copies of the hidden row template, made next to it, the
  // first where the template stands and the next one a row lower.
  dialog.InitDialog(list, [&] { ++back; }, true);
  // The children are read after a tick; a row left over from the first opening would show up as an
  // extra name.
  loop_.Tick(0.01);
  ASSERT_EQ(dialog.Items().size(), 2u);
  const engine::Node& rows = *dialog.Items()[0].root->Parent();
  std::vector<std::string> names;
  for (const auto& row : rows.Children()) names.push_back(row->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"WinnerItem", "WinnerItem0", "WinnerItem1"}));
  const engine::Node& model = *rows.Children().front();
  EXPECT_TRUE(model.IsTemplate() && !model.ActiveInHierarchy());
  EXPECT_EQ(dialog.Items()[0].root->AnchoredPosition(), model.AnchoredPosition());
  // Rows are 150 apart and y grows downwards, so row i stands at the template's place plus 150 *
  // i.
  EXPECT_EQ(dialog.Items()[1].root->AnchoredPosition(), (model.AnchoredPosition() + engine::Vec2{0, 150}));
  EXPECT_TRUE(dialog.Items()[1].root->ActiveInHierarchy());
}

TEST_F(CueFixture, OnlineResultShowsAmountsAndReturnsAfterThirtySeconds) {
  GameWinDialogController dialog(loop_.stage().LayerRoot(engine::Layer::Modal), context_, "U");
  std::vector<records::LWinningDataModel> list(2);
  list[0].UserId = "V", list[0].Rank = 1, list[0].WinAmt = 90;
  list[1].UserId = "U", list[1].Rank = 2, list[1].WinAmt = 0;
  int back = 0;
  dialog.InitDialog(list, [&] { ++back; }, false);
  // A win carries a plus sign, while zero is written bare and, in the local user's row, in red.
  EXPECT_EQ(dialog.Items()[0].txtWinAmount->Value(), "+90");
  EXPECT_EQ(dialog.Items()[1].txtWinAmount->Value(), "0");
  EXPECT_EQ(dialog.Items()[1].txtWinAmount->Style().color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(dialog.TextResultMsg().Value(), "Better luck next time!");
  // Stops on both sides of the limit: nothing at 29.5 seconds, exactly one return by 30.5.
  run_.RunFor(29.5, true);
  EXPECT_EQ(back, 0);
  run_.RunFor(1.0, true);
  EXPECT_EQ(back, 1);
}

// Who sees what at the end: the banner and the line follow the local user's rank.
struct OutcomeCase {
  const char* name;
  bool isLocalGame, isPassAndPlay;
  int myRank;        // the local user "U"; 0: not in the list
  double myWinAmt;
  ResultBanner banner;
  const char* message;
  bool share;
};

// CueFixture is already a gtest Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ResultOutcomes : public CueFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ResultOutcomes, BannerAndMessageFollowTheRank) {
  const OutcomeCase& c = GetParam();
  GameWinDialogController dialog(loop_.stage().LayerRoot(engine::Layer::Modal), context_, "U");
  // Four seats ranked 1..4; the local user takes `myRank`, "Asha" is first unless the user is.
  std::vector<records::LWinningDataModel> list(4);
  std::vector<std::string> others{"Asha", "Ravi", "Meera"};
  // Moves on only when a name is used, so the others keep their order around the user. With myRank
  // 3 the ranks read Asha, Ravi, Kiran, Meera; "Dev" is needed only when the user is not in the
  // list.
  size_t next = 0;
  for (int rank = 1; rank <= 4; ++rank) {
    auto& e = list[static_cast<size_t>(rank - 1)];
    e.Rank = rank;
    if (rank == c.myRank) {
      e.UserId = "U", e.Name = "Kiran", e.WinAmt = c.myWinAmt;
    } else {
      e.UserId = "O" + std::to_string(rank), e.Name = next < others.size() ? others[next++] : "Dev";
    }
  }
  dialog.InitDialog(list, [] {}, c.isLocalGame, c.isPassAndPlay);
  EXPECT_EQ(dialog.TextResultMsg().Value(), c.message);
  // Compares addresses, so the banner shown has to be the very node kept for that outcome.
  EXPECT_EQ(dialog.ShownBanner(), &dialog.Banner(c.banner));
  EXPECT_EQ(dialog.BtnShare().ActiveSelf(), c.share);
  if (c.share) {
    // The edges are converted to canvas coordinates so that they can be compared whatever parents
    // the buttons have.
    auto right = [](const engine::Node& n) { return n.ToCanvas(n.Space().rect.max).x; };
    auto left = [](const engine::Node& n) { return n.ToCanvas(n.Space().rect.min).x; };
    EXPECT_LT(right(dialog.BtnBackToLobby()), left(dialog.BtnShare())) << "the buttons do not overlap";
  }
  run_.RunFor(1.0, true);
  EXPECT_TRUE(dialog.Banner(c.banner).ActiveSelf());
  EXPECT_NEAR(dialog.Banner(c.banner).Scale().x, 1.0f, 1e-4f) << "the banner has settled";
}

// Pass-and-play shows Victory and names whoever is first, even when "U" is third. Online wins
// differ by the amount alone: 90 offers sharing, 0 does not.
INSTANTIATE_TEST_SUITE_P(
    InGame, ResultOutcomes,
    ::testing::Values(
        OutcomeCase{"PhoneWon", true, false, 1, 0, ResultBanner::Victory, "Congratulations, you won!", false},
        OutcomeCase{"PhoneSecond", true, false, 2, 0, ResultBanner::YouLose, "Better luck next time!", false},
        OutcomeCase{"PhoneThird", true, false, 3, 0, ResultBanner::YouLose, "Better luck next time!", false},
        OutcomeCase{"PhoneLast", true, false, 4, 0, ResultBanner::YouLose, "Better luck next time!", false},
        OutcomeCase{"PassAndPlayNamesTheWinner", true, true, 3, 0, ResultBanner::Victory, "Asha wins!", false},
        OutcomeCase{"PassAndPlayWonByTheFirstSeat", true, true, 1, 0, ResultBanner::Victory, "Kiran wins!", false},
        OutcomeCase{"OnlineWonMoney", false, false, 1, 90, ResultBanner::YouWin, "Share your success!", true},
        OutcomeCase{"OnlineWonAFreeTable", false, false, 1, 0, ResultBanner::YouWin, "Congratulations, you won!",
                    false},
        OutcomeCase{"OnlineSecond", false, false, 2, 0, ResultBanner::YouLose, "Better luck next time!", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Fewer players, a shorter panel: no empty half below the rows, the banner on the panel's top.
TEST_F(CueFixture, ResultPanelShrinksToItsRows) {
  GameWinDialogController dialog(loop_.stage().LayerRoot(engine::Layer::Modal), context_, "U");
  // Taken before the first opening, as the size the layout gives; four rows must leave it
  // unchanged.
  const engine::Vec2 full = dialog.MainPanel().SizeDelta();
  auto openWith = [&](size_t rows) {
    std::vector<records::LWinningDataModel> list(rows);
    for (size_t i = 0; i < rows; ++i) list[i].UserId = "P" + std::to_string(i), list[i].Rank = static_cast<int>(i) + 1;
    dialog.InitDialog(list, [] {}, true);
    // One second lets the banner come to rest before its position is read, and is too short for
    // the dialog to close by itself.
    run_.RunFor(1.0, true);
  };
  openWith(4);
  EXPECT_EQ(dialog.MainPanel().SizeDelta(), full);
  const float bannerOverFour = dialog.ShownBanner()->AnchoredPosition().y;
  openWith(2);
  // Two rows fewer at 150 each take 300 off the height. The panel shrinks from both ends, so its
  // top edge moves by 150, and the banner with it.
  EXPECT_EQ(dialog.MainPanel().SizeDelta(), (full - engine::Vec2{0, 300}));
  EXPECT_NEAR(dialog.ShownBanner()->AnchoredPosition().y, bannerOverFour + 150, 1e-3f)
      << "the banner follows the top edge, which moved down by half the rows' height";
  // The message and the buttons stay at the bottom, so they sit right below the last row.
  auto canvasTop = [](const engine::Node& n) { return n.ToCanvas(n.Space().rect.min).y; };
  // The larger y is the lower edge, because y grows downwards; the top edge therefore comes from
  // the rectangle's min and the bottom from its max.
  auto canvasBottom = [](const engine::Node& n) { return n.ToCanvas(n.Space().rect.max).y; };
  const float lastRow = canvasBottom(*dialog.Items().back().root);
  EXPECT_GT(canvasTop(dialog.TextResultMsg()), lastRow);
  EXPECT_LT(canvasTop(dialog.TextResultMsg()), lastRow + 120) << "no empty band below the rows";
  EXPECT_LT(canvasBottom(dialog.BtnBackToLobby()), canvasBottom(dialog.MainPanel()));
}

}  // namespace
}  // namespace ludo::ingame
