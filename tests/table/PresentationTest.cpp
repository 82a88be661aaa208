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

struct TimerCase {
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
  timer.OnStartActionTime([&] { warnedAt = now, ++warnings; }, [&] { timedOutAt = now; }, c.total, c.remaining);
  constexpr double kStep = 0.02;
  for (int i = 0; i < 2000 && timedOutAt < 0; ++i) {
    now += kStep;
    timer.FixedStep(kStep);
  }
  EXPECT_NEAR(timedOutAt, c.timeOutAfter, kStep + 1e-9);
  if (c.warnAfter >= 0) {
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(warnedAt, c.warnAfter, kStep + 1e-9);
  }
  EXPECT_FALSE(timer.IsActiveTimer);
}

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
  EXPECT_FLOAT_EQ(ring.FillAmount(), 0.0f);
  timer.FixedStep(0.02);
  EXPECT_NEAR(ring.FillAmount(), 10.02 / 15, 1e-5);
}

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
    run_.RunFor(t - clock_.Now(), false);
    digits.push_back(start.Parts().TimerCount->Sprite());
  }
  EXPECT_EQ(digits, (std::vector<std::string>{"GamePlay/Count/3", "GamePlay/Count/2", "GamePlay/Count/1"}));
  run_.RunFor(2.8 - clock_.Now(), false);
  EXPECT_TRUE(start.Parts().Game->ActiveSelf());
  EXPECT_LT(start.Parts().Game->AnchoredPosition().x, -100) << "coming in from the left";
  EXPECT_GT(start.Parts().Start->AnchoredPosition().x, 100) << "coming in from the right";
  run_.RunFor(3.3 - clock_.Now(), false);
  EXPECT_EQ(start.Parts().Game->AnchoredPosition(), (engine::Vec2{0, -90})) << "one above the other, centred";
  EXPECT_EQ(start.Parts().Start->AnchoredPosition(), (engine::Vec2{0, 90}));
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
  dialog.InitDialog(list, [&] { ++back; }, true);
  ASSERT_EQ(dialog.Items().size(), 2u);
  EXPECT_EQ(dialog.Items()[0].txtName->Value(), "You");
  EXPECT_EQ(dialog.Items()[1].ImgProfilePic->Sprite(), "Default/User/comp_1");
  EXPECT_EQ(dialog.Items()[0].txtWinAmount->Value(), "");
  EXPECT_EQ(dialog.TextResultMsg().Value(), "Better luck next time!");
  EXPECT_FALSE(dialog.BtnShare().ActiveSelf());
  EXPECT_TRUE(dialog.VictoryPanel().ActiveSelf());
  EXPECT_EQ(dialog.AutoCloseLimit(), 40);
  run_.RunFor(2, true);
  dialog.BtnBackToLobby().Press();
  EXPECT_EQ(back, 1) << "the button does not wait for the timer";
  // Opening it again replaces the rows: copies of the hidden row template, made next to it, the
  // first where the template stands and the next one a row lower.
  dialog.InitDialog(list, [&] { ++back; }, true);
  loop_.Tick(0.01);
  ASSERT_EQ(dialog.Items().size(), 2u);
  const engine::Node& rows = *dialog.Items()[0].root->Parent();
  std::vector<std::string> names;
  for (const auto& row : rows.Children()) names.push_back(row->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"WinnerItem", "WinnerItem0", "WinnerItem1"}));
  const engine::Node& model = *rows.Children().front();
  EXPECT_TRUE(model.IsTemplate() && !model.ActiveInHierarchy());
  EXPECT_EQ(dialog.Items()[0].root->AnchoredPosition(), model.AnchoredPosition());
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
  EXPECT_EQ(dialog.Items()[0].txtWinAmount->Value(), "+90");
  EXPECT_EQ(dialog.Items()[1].txtWinAmount->Value(), "0");
  EXPECT_EQ(dialog.Items()[1].txtWinAmount->Style().color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(dialog.TextResultMsg().Value(), "Better luck next time!");
  run_.RunFor(29.5, true);
  EXPECT_EQ(back, 0);
  run_.RunFor(1.0, true);
  EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace ludo::ingame
