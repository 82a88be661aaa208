/*
 * Drives the dialog open and close animations on a windowless main loop with a manual clock, so
 * each frame advances time by exactly 1/60 s and the tween values can be checked frame by frame.
 * The fixture lends the loop's tweens to the static AnimationController and animates one panel on
 * the modal layer. The tests check start values, the timing of callbacks, an open that interrupts
 * a close, and PopDialog, which starts the animation when its node becomes active.
 */
#include "shell/dialogs/AnimationController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/MainLoop.h"
#include "shell/dialogs/PopDialog.h"

namespace ludo::shell {
namespace {

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    AnimationController::UseTweens(&loop.tweens());
    panel = loop.stage().LayerRoot(engine::Layer::Modal).Add<engine::Image>("MainPanel", "Dialogs/Panel");
  }
  // The controller holds the tweens in static state, so they are withdrawn here, while the loop
  // member is still alive; otherwise the pointer would outlive this test's loop.
  ~AnimationTest() override { AnimationController::UseTweens(nullptr); }

  // Runs `seconds` frame by frame and returns the largest scale seen.
  float LargestScaleOver(double seconds) {
    float largest = 0;
    // Adding 0.5 rounds to the nearest frame. With Speed at 0.35, Speed - 1/60 is about 0.3333 s,
    // or 20 frames; plain truncation could give 19 if the product fell just below 20.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      run.Frame();
      largest = std::max(largest, panel->Scale().x);
    }
    return largest;
  }

  engine::ManualClock clock;
  engine::MainLoop loop{clock};
  engine::FrameStepper run{loop, clock};
  engine::Image* panel = nullptr;
};

TEST_F(AnimationTest, PopOpensFromHalfSizeWithAnOvershootAndEndsAtSpeed) {
  panel->SetAnchoredPosition({200, 40});
  panel->SetOpacity(0.2f);
  bool opened = false;
  AnimationController::OpenAnimate(*panel, AnimationStyle::Pop, [&] { opened = true; });

  // No frame has run yet, so the callback must fire inside OpenAnimate itself, not when the tween
  // ends.
  EXPECT_TRUE(opened);
  EXPECT_EQ(panel->Scale(), (engine::Vec2{0.5f, 0.5f}));
  // Opening centres only x: 200 becomes 0 while y keeps its 40.
  EXPECT_EQ(panel->AnchoredPosition(), (engine::Vec2{0, 40}));
  EXPECT_FLOAT_EQ(panel->Opacity(), 1);

  EXPECT_GT(LargestScaleOver(AnimationController::Speed - 1.0 / 60), 1.0f) << "back-out overshoots";
  EXPECT_NE(panel->Scale().x, 1.0f);
  run.Frame();  // the 21st frame: 0.35 s
  EXPECT_EQ(panel->Scale(), (engine::Vec2{1, 1}));
  EXPECT_FALSE(loop.tweens().IsTweening(panel));
}

TEST_F(AnimationTest, PopClosesByGrowingThenShrinkingAndFading) {
  AnimationController::OpenAnimate(*panel, AnimationStyle::Pop);
  run.Advance(AnimationController::Speed);
  bool closed = false;
  AnimationController::CloseAnimate(*panel, AnimationStyle::Pop, [&] { closed = true; });

  // Frame by frame at 60 Hz: grow to 1.05 over the first half unit, still opaque...
  float largest = 0;
  // Ten frames make 0.167 s, just short of the 0.175 s where the growth ends.
  for (int frame = 1; frame <= 10; ++frame) {
    run.Frame();
    largest = std::max(largest, panel->Scale().x);
    EXPECT_FLOAT_EQ(panel->Opacity(), 1) << "frame " << frame;
  }
  run.Frame();  // 0.183 s: the grow has ended and the shrink begun
  EXPECT_GT(largest, 1.03f);
  EXPECT_LT(panel->Scale().x, 1.05f);
  EXPECT_LT(panel->Opacity(), 1);

  // ...then shrink to half size by Speed, while the fade to 0.2 lasts Speed / 1.5 longer.
  run.Frames(10);  // 0.35 s
  EXPECT_NEAR(panel->Scale().x, 0.5f, 1e-4);
  EXPECT_GT(panel->Opacity(), 0.2f);
  run.Frames(3);  // 0.4 s
  EXPECT_FALSE(closed);
  run.Frame();  // 0.417 s, past 0.175 + 0.233
  EXPECT_NEAR(panel->Opacity(), 0.2f, 1e-4);
  EXPECT_TRUE(closed);
}

TEST_F(AnimationTest, SlidesComeInFromOneScreenWidthAndLeaveTheSameWay) {
  struct Case {
    AnimationStyle style;
    float off_screen;
  };
  for (const Case& c : {Case{AnimationStyle::LeftSlide, -engine::kReferenceWidth},
                        Case{AnimationStyle::RightSlide, engine::kReferenceWidth}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // A scale left over from elsewhere must not survive a slide, which is expected to put it back
    // to 1 at once.
    panel->SetScale(0.7f);
    AnimationController::OpenAnimate(*panel, c.style);
    EXPECT_EQ(panel->AnchoredPosition().x, c.off_screen);
    EXPECT_EQ(panel->Scale().x, 1);
    run.Advance(AnimationController::Speed);
    EXPECT_EQ(panel->AnchoredPosition().x, 0);

    bool closed = false;
    AnimationController::CloseAnimate(*panel, c.style, [&] { closed = true; });
    run.Advance(AnimationController::Speed - 1.0 / 60);
    EXPECT_FALSE(closed);
    run.Frame();
    EXPECT_TRUE(closed);
    EXPECT_EQ(panel->AnchoredPosition().x, c.off_screen);
  }
}

TEST_F(AnimationTest, OpeningStopsACloseStillRunning) {
  bool closed = false;
  AnimationController::CloseAnimate(*panel, AnimationStyle::Pop, [&] { closed = true; });
  run.Advance(0.1);
  AnimationController::OpenAnimate(*panel, AnimationStyle::Pop);
  // One second is far longer than the rest of the close, so a close that had survived would have
  // set the flag and faded the panel by now.
  run.Advance(1);
  EXPECT_FALSE(closed);
  EXPECT_EQ(panel->Scale().x, 1);
  EXPECT_FLOAT_EQ(panel->Opacity(), 1);
}

TEST_F(AnimationTest, PopDialogPopsEveryTimeItsNodeIsShownAndPausesContentSizing) {
  std::vector<bool> sizing;
  PopDialog pop(*panel, [&](bool on) { sizing.push_back(on); });
  for (int round = 0; round < 2; ++round) {
    panel->SetActive(false);
    // Clearing after the node is hidden leaves only the calls that showing it causes.
    sizing.clear();
    panel->SetActive(true);
    // The dialog starts its pop at 0.9, not at the 0.5 of a plain OpenAnimate.
    EXPECT_FLOAT_EQ(panel->Scale().x, 0.9f);
    EXPECT_EQ(sizing, std::vector<bool>{false});
    run.Advance(PopDialog::kResumeSizing);
    EXPECT_EQ(sizing, (std::vector<bool>{false, true}));
    run.Advance(AnimationController::Speed - PopDialog::kResumeSizing);
    EXPECT_EQ(panel->Scale().x, 1);
  }
}

}  // namespace
}  // namespace ludo::shell
