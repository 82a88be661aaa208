/*
 * Checks tweens frame by frame: single tweens, loops, sequences, killing, shaking, time scale and
 * the ease curves. A test starts a tween on a node, advances time in sixtieths of a second and
 * reads the animated property back from the node, while callbacks show when something completed.
 * Single tweens that have finished are compared exactly with their end value; values on the way
 * get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/Image.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

class TweenTest : public EngineTest {
 protected:
  // This initializer runs before SetUp, so Screen() has to work as soon as the base class is
  // constructed.
  Node* node = Screen().Add<Image>("Panel", "ui/panel");
};

TEST_F(TweenTest, OutBackScaleEndsExactlyAtItsDurationAndOvershootsOnTheWay) {
  node->SetScale(0.5f);
  bool completed = false;
  double completed_at = -1;
  tweens().Scale(*node, 1.0f, 0.35).SetEase(Ease::OutBack).OnComplete([&] {
    completed = true;
    completed_at = clock.Now();
  });
  float peak = 0;
  // 0.35 s x 60 = 21 frames, so none of the first 20 may complete the tween.
  for (int frame = 1; frame <= 20; ++frame) {
    run.Frame();
    peak = std::max(peak, node->Scale().x);
    ASSERT_FALSE(completed) << "completed early, on frame " << frame;
  }
  run.Frame();  // the 21st frame: 0.35 s
  EXPECT_TRUE(completed);
  EXPECT_NEAR(completed_at, 0.35, 1e-9);
  EXPECT_EQ(node->Scale().x, 1.0f);
  EXPECT_EQ(node->Scale().y, 1.0f);
  EXPECT_GT(peak, 1.02f) << "an out-back ease overshoots its end value";
  EXPECT_FALSE(tweens().IsTweening(node));
}

TEST_F(TweenTest, EndlessYoyoKeepsItsPeriod) {
  node->SetAnchoredPosition({0, 0});
  // Out and back take 0.5 s each, so a round trip is 60 frames; -1 loops without end.
  tweens().MoveX(*node, 100, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // After many loops the position still follows the same 1 s round trip.
  run.Frames(60 * 20);  // 20 s: back at the start
  EXPECT_NEAR(node->AnchoredPosition().x, 0, 1e-3);
  run.Frames(15);  // a quarter of the round trip: half way out
  EXPECT_NEAR(node->AnchoredPosition().x, 50, 1e-3);
  run.Frames(15);  // the far end
  EXPECT_NEAR(node->AnchoredPosition().x, 100, 1e-3);
  run.Frames(15);  // half way back
  EXPECT_NEAR(node->AnchoredPosition().x, 50, 1e-3);
  EXPECT_TRUE(tweens().IsTweening(node));
}

TEST_F(TweenTest, RestartLoopsCountTheirLoopsAndEndOnTheEndValue) {
  int completions = 0;
  tweens().Rotate(*node, 90, 0.5).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completions; });
  run.Advance(0.75);  // the second loop, half way
  // A loop starts again from 0, so 0.25 s into the second one gives 45. At 1.5 s the node stays on
  // 90 instead of jumping back, and OnComplete fires once for the three loops together.
  EXPECT_NEAR(node->Rotation(), 45, 1e-3);
  EXPECT_EQ(completions, 0);
  run.Advance(0.75);
  EXPECT_EQ(node->Rotation(), 90);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequencePlaysStepsInOrderWithJoinsIntervalsAndCallbacks) {
  Node* other = Screen().Add<Image>("Other", "ui/dot");
  std::vector<std::string> events;
  auto seq = tweens().NewSequence();
  // Join starts the fade together with the step just appended and adds no length here: 0.2 + 0.1 +
  // 0.2 = 0.5 s.
  seq->Append(tweens().Scale(*node, 1.05f, 0.2).SetEase(Ease::InBack))
      .Join(tweens().Fade(*other, 0.2f, 0.1))
      .AppendInterval(0.1)
      .Append(tweens().Scale(*node, 0.5f, 0.2).OnComplete([&] { events.push_back("shrunk"); }))
      .AppendCallback([&] { events.push_back("closed"); });
  seq->OnComplete([&] { events.push_back("done"); });
  EXPECT_DOUBLE_EQ(seq->Duration(), 0.5);

  run.Advance(0.1);
  EXPECT_FLOAT_EQ(other->Opacity(), 0.2f) << "the joined fade runs beside the first step";
  EXPECT_LT(node->Scale().x, 1.0f) << "in-back pulls back first";
  run.Advance(0.1);
  EXPECT_FLOAT_EQ(node->Scale().x, 1.05f);
  run.Advance(0.1);  // the interval: nothing moves
  EXPECT_FLOAT_EQ(node->Scale().x, 1.05f);
  EXPECT_TRUE(events.empty());
  run.Advance(0.1);
  // The second scale starts from the value the node has when its turn comes, 1.05, not from the
  // one it had when the sequence was built. Out-quad gives 0.75 at half time, so the scale is 1.05
  // - 0.4125 = 0.6375.
  EXPECT_NEAR(node->Scale().x, 1.05f - 0.55f * 0.75f, 1e-4f) << "half way with the default out-quad ease";
  EXPECT_TRUE(events.empty());
  run.Advance(0.1);
  EXPECT_FLOAT_EQ(node->Scale().x, 0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"shrunk", "closed", "done"}));
}

TEST_F(TweenTest, LoopedSequencesRestartOrPlayBackwards) {
  struct Case {
    LoopType type;
    double at;
    float x;
  };
  // Two steps of 0.5 s: 0 -> 100 -> 200, linear.
  const Case cases[] = {
      {LoopType::Restart, 0.25, 50}, {LoopType::Restart, 0.75, 150}, {LoopType::Restart, 1.25, 50},
      {LoopType::Restart, 2.0, 200}, {LoopType::Yoyo, 0.75, 150},    {LoopType::Yoyo, 1.25, 150},
      {LoopType::Yoyo, 1.75, 50},    {LoopType::Yoyo, 2.0, 0},
  };
  for (const Case& c : cases) {
    // Each case gets its own clock, loop and stage, so no time or position carries over. The clock
    // comes first because the loop is built on it and must go before it.
    ManualClock case_clock;
    MainLoop case_loop(case_clock);
    FrameStepper case_run(case_loop, case_clock);
    Node* n = case_loop.stage().LayerRoot(Layer::Screen).Add<Node>("N");
    int starts = 0;
    auto seq = case_loop.tweens().NewSequence();
    seq->AppendCallback([&] { ++starts; })
        .Append(case_loop.tweens().MoveX(*n, 100, 0.5).SetEase(Ease::Linear))
        .Append(case_loop.tweens().MoveX(*n, 200, 0.5).SetEase(Ease::Linear));
    seq->SetLoops(2, c.type);
    // At 1.25 s the second pass is 0.25 s in. Restart begins again at 0 and gives 50; yoyo mirrors
    // the time to 0.75 s of the forward pass and gives 150. The steps have to reuse the start
    // values of the first pass, or the restarted one would set out from 200.
    case_run.Advance(c.at);
    EXPECT_NEAR(n->AnchoredPosition().x, c.x, 1e-3)
        << (c.type == LoopType::Yoyo ? "yoyo" : "restart") << " at " << c.at;
    if (c.type == LoopType::Restart && c.at > 1) {
      EXPECT_EQ(starts, 2) << "the start callback runs every loop";
    }
  }
}

TEST_F(TweenTest, KillByTargetStopsOrCompletesItsTweensOnly) {
  Node* other = Screen().Add<Image>("Other", "ui/dot");
  bool node_done = false, other_done = false;
  tweens().MoveX(*node, 300, 1).OnComplete([&] { node_done = true; });
  tweens().MoveX(*other, 300, 1).OnComplete([&] { other_done = true; });
  run.Advance(0.5);

  // Completing puts the node on its end value and runs OnComplete; the plain Kill below leaves the
  // node where it is and runs no callback.
  EXPECT_EQ(tweens().Kill(node, /*complete=*/true), 1);
  EXPECT_TRUE(node_done);
  EXPECT_EQ(node->AnchoredPosition().x, 300);

  float where = other->AnchoredPosition().x;
  EXPECT_EQ(tweens().Kill(other), 1);
  run.Advance(1);
  EXPECT_FALSE(other_done);
  EXPECT_EQ(other->AnchoredPosition().x, where);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetReachesSequencesThatAnimateIt) {
  auto seq = tweens().NewSequence();
  seq->Append(tweens().Scale(*node, 2.0f, 0.5)).Append(tweens().Scale(*node, 1.0f, 0.5));
  run.Advance(0.2);
  EXPECT_TRUE(tweens().IsTweening(node));
  // The sequence counts once, although two of its steps animate the node, and it ends as a whole.
  EXPECT_EQ(tweens().Kill(node), 1);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, ShakeReturnsToStartAndRepeatsWithTheSameSeed) {
  auto shake_path = [&](uint32_t seed) {
    // Setting the seed on each call makes the path depend on it alone and not on the shakes run
    // before.
    tweens().SetSeed(seed);
    node->SetAnchoredPosition({10, 20});
    tweens().ShakePosition(*node, 0.5, {30, 30}, 10, 90, true);
    std::vector<float> xs;
    float max_offset = 0;
    for (int i = 0; i < 30; ++i) {
      run.Frame();
      xs.push_back(node->AnchoredPosition().x);
      max_offset = std::max(max_offset, std::abs(node->AnchoredPosition().x - 10));
    }
    EXPECT_GT(max_offset, 1.0f) << "it shakes";
    EXPECT_LE(max_offset, 30.0f + 1e-3f) << "within its strength";
    EXPECT_EQ(node->AnchoredPosition(), (Vec2{10, 20})) << "and ends where it started";
    return xs;
  };
  EXPECT_EQ(shake_path(7), shake_path(7));
  EXPECT_NE(shake_path(7), shake_path(8));
}

TEST_F(TweenTest, TweenOfADestroyedNodeEndsWithoutTouchingIt) {
  auto owned = std::make_shared<Image>("Gone", "ui/dot");
  std::weak_ptr<Node> weak = owned;
  Screen().AddChild(owned);
  // Dropping this reference leaves the tree as the owner, so `weak` expires when the tree frees
  // the node.
  owned.reset();
  bool completed = false;
  tweens().Fade(*weak.lock(), 0, 1).OnComplete([&] { completed = true; });
  run.Advance(0.2);
  weak.lock()->Destroy();
  // The node is freed during this run, well before the 1 s fade would end; the tween has to drop
  // out without calling OnComplete.
  run.Advance(1);
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayAndTimeScaleStretchGameTimeButNotUnscaledTweens) {
  Node* other = Screen().Add<Image>("Other", "ui/dot");
  loop.SetTimeScale(0.5);
  tweens().MoveX(*node, 100, 0.5).SetEase(Ease::Linear).SetDelay(0.25);
  tweens().MoveX(*other, 100, 0.5).SetEase(Ease::Linear).SetUnscaled();
  run.Advance(0.5);  // game time 0.25: the delay just ended
  EXPECT_NEAR(node->AnchoredPosition().x, 0, 1e-3);
  EXPECT_EQ(other->AnchoredPosition().x, 100);
  // The delay counts in game time too: 0.25 + 0.5 = 0.75 s, which is 1.5 s of real time at half
  // speed. The unscaled tween needed only 0.5 s of real time.
  run.Advance(1.0);  // game time 0.75: done
  EXPECT_EQ(node->AnchoredPosition().x, 100);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, which relies on values without gaps from 0 and on InOutElastic being
  // the last; an ease placed after it would not be checked.
  for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
    auto ease = static_cast<Ease>(i);
    EXPECT_EQ(EaseValue(ease, 0), 0) << i;
    EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-6) << i;
    // Just before the end a curve must already be near 1, so that the last frame does not jump.
    EXPECT_NEAR(EaseValue(ease, 0.999f), 1, 0.05) << i;
  }
}

TEST(EaseTest, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t;
    float low, high;
  };
  // Where low equals high the value is exact: 0.5 x 0.5 = 0.25 for InQuad and 1 - 0.25 = 0.75 for
  // OutQuad. The others get a range, such as OutSine around sin 45° = 0.707.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f, 0.25f}, {Ease::InQuad, 0.5f, 0.25f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f, 0.75f}, {Ease::InBack, 0.2f, -0.2f, -0.001f},  // pulls back before it goes
      {Ease::OutBack, 0.7f, 1.001f, 1.2f},  // overshoots before it settles
      {Ease::OutBounce, 0.5f, 0.7f, 0.8f}, {Ease::InOutSine, 0.5f, 0.5f, 0.5f},
      {Ease::OutSine, 0.5f, 0.70f, 0.71f},
  };
  for (const auto& c : cases) {
    float v = EaseValue(c.ease, c.t);
    EXPECT_GE(v, c.low - 1e-5f) << static_cast<int>(c.ease);
    EXPECT_LE(v, c.high + 1e-5f) << static_cast<int>(c.ease);
  }
  EXPECT_EQ(ParseEase("out-back"), Ease::OutBack);
  EXPECT_EQ(ParseEase("OutBounce"), Ease::OutBounce);
  EXPECT_EQ(ParseEase("sideways"), std::nullopt);
}

}  // namespace
}  // namespace ludo::engine
