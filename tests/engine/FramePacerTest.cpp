/*
 * Checks when a frame is drawn and how long the loop may sleep, first on the pacer alone with
 * times passed in, then with PresentedFrames around a real main loop on a manual clock. There a
 * pass starts the tick, hands in input, ticks the loop, sees whether a frame was drawn and stores
 * the wait. RunFor moves the clock on by that wait before the next pass, so the counts of frames
 * and passes follow from the waits, without real sleeping.
 */
#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/Button.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

TEST(FramePacer, RefreshRateSetsTheFrameIntervalAndUnknownMeansSixty) {
  struct Case {
    double hz, interval;
  };
  // NaN needs its own case: it compares false with every number, so a plain check for zero or less
  // would let it through.
  for (Case c : {Case{60, 1.0 / 60}, Case{144, 1.0 / 144}, Case{0, 1.0 / 60}, Case{-5, 1.0 / 60},
                 Case{std::nan(""), 1.0 / 60}, Case{INFINITY, 1.0 / 60}}) {
    EXPECT_DOUBLE_EQ(FramePacer(c.hz).FrameInterval(), c.interval) << c.hz;
  }
}

TEST(FramePacer, WaitFollowsWhatTheLoopNeeds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    LoopDemand demand;
    double now;  // the tick started at 10.0; the last frame was drawn at 10.0
    double wait;
  };
  // The demand holds, in order: a frame to draw, an animation running, posted work waiting, and
  // the seconds to the next timer. Timers count from the start of the tick, so 0.2 s asked for at
  // 10.05 leaves 0.15.
  const Case cases[] = {
      {"idle, nothing due: the longest sleep", {false, false, false, inf}, 10.0, FramePacer::kMaxIdleWait},
      {"idle, a timer in 0.2 s", {false, false, false, 0.2}, 10.0, 0.2},
      {"idle, the tick itself took 0.05 s", {false, false, false, 0.2}, 10.05, 0.15},
      {"idle, the timer is overdue", {false, false, false, 0}, 10.01, 0},
      {"animating: one refresh after the tick began", {false, true, false, inf}, 10.004, 1.0 / 60 - 0.004},
      {"posted work", {false, false, true, 3}, 10.0, 1.0 / 60},
      {"a frame held back waits for its slot", {true, false, false, inf}, 10.01, 1.0 / 60 - 0.01},
      {"a slow tick: no sleep at all", {false, true, false, inf}, 10.5, 0},
  };
  for (const Case& c : cases) {
    FramePacer pacer(60);
    pacer.StartTick(10.0);
    pacer.Drew(10.0);
    EXPECT_NEAR(pacer.WaitSeconds(c.now, c.demand), c.wait, 1e-9) << c.what;
  }
}

TEST(FramePacer, DrawsOnlyAChangedPictureAndNoFasterThanTheRefresh) {
  // 50 Hz makes a slot of 0.02 s: a change at 0.01 is held back, one at 0.02 is drawn.
  FramePacer pacer(50);
  EXPECT_FALSE(pacer.ShouldDraw(0, false)) << "nothing changed";
  EXPECT_TRUE(pacer.ShouldDraw(0, true)) << "the first frame";
  pacer.Drew(0);
  EXPECT_FALSE(pacer.ShouldDraw(0.01, true)) << "half a refresh later";
  EXPECT_TRUE(pacer.ShouldDraw(0.02, true));
  EXPECT_FALSE(pacer.ShouldDraw(5, false));
}

// The desktop loop on the virtual clock: it sleeps exactly the waits it asks for.
class DesktopLoopTest : public EngineTest {
 protected:
  PresentedFrames frames{loop, 60};
  double wait = 0;
  int passes = 0;

  // One pass of the loop at the clock's time, with `input` handed in first. True if it drew.
  bool Pass(const std::function<void()>& input = {}) {
    ++passes;
    frames.StartTick(clock.Now());
    // Input comes before the tick so that its change can be drawn in this same pass.
    if (input) input();
    loop.Tick();
    const bool drew = frames.AfterTick(clock.Now(), static_cast<bool>(input)) != nullptr;
    wait = frames.WaitSeconds(clock.Now());
    return drew;
  }
  // Passes for `seconds`, sleeping the waits; returns the frames drawn.
  int RunFor(double seconds) {
    const uint64_t before = frames.Presented();
    const double end = clock.Now() + seconds;
    while (clock.Now() + kTimeEpsilon < end) {
      // The minimum step keeps the clock moving when the wait is zero; without it this loop would
      // never end. The wait is not cut short at `end`, so the last pass may fall a little after
      // it.
      clock.Advance(std::max(wait, 1e-4));
      Pass();
    }
    return static_cast<int>(frames.Presented() - before);
  }
  // Runs until the first picture is on screen and everything has settled.
  void Settle() {
    Pass();
    RunFor(1);
    // Tests that count passes start from zero, without those spent settling.
    passes = 0;
  }
};

TEST_F(DesktopLoopTest, NothingChangedDrawsNothingAndSleepsLong) {
  Screen().Add<Image>("Board", "board")->SetSizeDelta({500, 500});
  EXPECT_TRUE(Pass()) << "the first picture";
  EXPECT_EQ(RunFor(10), 0);
  // The first pass counts too: 1 + 10 / 0.5 = 21, with one to spare.
  EXPECT_LE(passes, 22) << "idle passes sleep half a second each";
}

TEST_F(DesktopLoopTest, ATweenDrawsEveryRefreshUntilItEnds) {
  Image* dice = Screen().Add<Image>("Dice", "dice");
  Settle();
  Pass([&] { tweens().Rotate(*dice, 360, 1.0); });
  const int drawn = RunFor(1.0);
  EXPECT_GE(drawn, 58);
  EXPECT_LE(drawn, 61) << "never faster than the display refreshes";
  // Gives the tween's last frame time to be drawn before the quiet stretch is counted.
  RunFor(0.1);
  EXPECT_EQ(RunFor(5), 0) << "the animation ended";
}

// A game waiting for a tap only pulses and swings: half the refresh is enough for that, until
// something that ends (a roll) or input asks for the full rate again.
TEST_F(DesktopLoopTest, EndlessLoopsAloneAreShownAtThirtyFramesASecond) {
  Image* halo = Screen().Add<Image>("Halo", "halo");
  Image* dice = Screen().Add<Image>("Dice", "dice");
  Settle();
  Pass([&] { tweens().Scale(*halo, 1.3f, 0.4).SetLoops(-1, LoopType::Yoyo); });
  int drawn = RunFor(2.0);
  EXPECT_GE(drawn, 50) << "(the turns of a yoyo may change less than half a pixel)";
  EXPECT_LE(drawn, 61) << "endless loops alone: 30 a second";
  EXPECT_LE(passes, 64) << "and the loop sleeps between them";

  // The halo keeps pulsing, so the full rate comes from the ending tween alone.
  Pass([&] { tweens().Rotate(*dice, 360, 1.0); });
  drawn = RunFor(1.0);
  EXPECT_GE(drawn, 58) << "a tween that ends: every refresh";
  RunFor(0.1);
  EXPECT_LE(RunFor(1.0), 31) << "back to the calm rate when it ended";
}

TEST_F(DesktopLoopTest, AnAnimationThatChangesNothingVisibleDrawsNothing) {
  Image* hidden = Screen().Add<Image>("Spinner", "spinner");
  hidden->SetActive(false);
  Settle();
  // Even a pass with input draws nothing while the picture stays the same.
  EXPECT_FALSE(Pass([&] { tweens().Rotate(*hidden, 360, 1.0).SetLoops(-1); }));
  EXPECT_EQ(RunFor(3), 0);
}

TEST_F(DesktopLoopTest, InputThatChangesThePictureDrawsOneFrame) {
  Image* dice = Screen().Add<Image>("Dice", "GamePlay/dice_1");
  auto* button = Screen().Add<Button>("BtnRoll", "button");
  button->SetSizeDelta({300, 120});
  button->SetAnchoredPosition({0, 600});
  button->OnClick.Add([dice] { dice->SetSprite("GamePlay/dice_5"); });
  Settle();
  EXPECT_TRUE(Pass([&] { loop.input().Tap(*button); }));
  EXPECT_EQ(RunFor(3), 0);
}

TEST_F(DesktopLoopTest, ADialogOpeningDrawsAndAChangeRightAfterAFrameWaitsForTheNextRefresh) {
  auto* dialog = Modal().Add<Image>("ExitDialog", "Common/Panel/dark");
  dialog->SetActive(false);
  Settle();
  EXPECT_TRUE(Pass([&] { dialog->SetActive(true); }));
  clock.Advance(0.004);
  EXPECT_FALSE(Pass([&] { dialog->SetActive(false); })) << "4 ms after the last frame";
  // The slot opens one refresh, about 16.7 ms, after the last frame; 4 ms have passed, so about
  // 12.7 ms remain.
  EXPECT_NEAR(wait, 1.0 / 60 - 0.004, 1e-6);
  clock.Advance(wait);
  // No new input here: the change held back earlier is still waiting and is drawn now.
  EXPECT_TRUE(Pass());
}

TEST_F(DesktopLoopTest, IdleSleepEndsAtTheNextDelayedCallAndPostedWorkRunsAtOnce) {
  Image* dice = Screen().Add<Image>("Dice", "GamePlay/dice_1");
  Settle();
  scheduler().Invoke(this, "Roll", 0.3, [dice] { dice->SetSprite("GamePlay/dice_2"); });
  // The stored wait dates from before the call was scheduled; this pass works it out again.
  Pass();
  EXPECT_NEAR(wait, 0.3, 1e-6);
  clock.Advance(wait);
  EXPECT_TRUE(Pass()) << "the call changed the picture";

  loop.queue().Post([dice] { dice->SetSprite("GamePlay/dice_3"); });
  // Asked without another pass, so the posted work must count as soon as it is queued. The tick
  // began at this very time, which leaves a whole refresh.
  EXPECT_NEAR(frames.WaitSeconds(clock.Now()), 1.0 / 60, 1e-9) << "work waiting: no long sleep";
}

}  // namespace
}  // namespace ludo::engine
