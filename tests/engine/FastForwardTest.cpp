#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Image.h"
#include "engine/MainLoop.h"

namespace ludo::engine {
namespace {

struct Happening {
  std::string what;
  double at;
};

// A main loop of its own, so that one scene can be played frame by frame and fast-forwarded.
struct Table {
  ManualClock clock;
  MainLoop loop{clock};
  FrameStepper run{loop, clock};
  Node& screen = loop.stage().LayerRoot(Layer::Screen);
  Node* panel = screen.Add<Image>("Panel", "ui/panel");
  Node* highlight = screen.Add<Image>("Highlight", "ui/glow");
  std::vector<Happening> log;
  int owner = 0;

  std::function<void()> Note(std::string what) {
    return [this, what = std::move(what)] { log.push_back({what, clock.Now()}); };
  }
};

using Scene = void (*)(Table&);

struct FastForwardCase {
  const char* name;
  Scene scene;
};

const FastForwardCase kCases[] = {
    {"DelayedCall", [](Table& t) { t.loop.scheduler().Invoke(&t.owner, "Turn", 1.0, t.Note("call")); }},
    {"Tween", [](Table& t) { t.loop.tweens().Scale(*t.panel, 1.2f, 0.35).OnComplete(t.Note("scaled")); }},
    {"TweenAfterItsDelay",
     [](Table& t) {
       t.loop.tweens().Fade(*t.panel, 0, 0.3).SetDelay(0.2).OnStart(t.Note("start")).OnComplete(t.Note("faded"));
     }},
    {"SequenceWithCallback",
     [](Table& t) {
       auto& tweens = t.loop.tweens();
       auto hop = tweens.NewSequence();
       hop->Append(tweens.MoveY(*t.panel, 40, 0.25).OnComplete(t.Note("up")))
           .AppendCallback(t.Note("top"))
           .Append(tweens.MoveY(*t.panel, 0, 0.5))
           .InsertCallback(0.6, t.Note("landing"));
       hop->OnComplete(t.Note("landed"));
     }},
    // The tween begins where the call falls due: it does not move in that frame, let alone by
    // the whole stretch jumped over.
    {"DelayedCallStartingATween",
     [](Table& t) {
       t.loop.scheduler().Invoke(&t.owner, "Roll", 0.5, [&t] {
         t.Note("roll")();
         t.loop.tweens().Rotate(*t.panel, 90, 0.35).OnComplete(t.Note("rolled"));
       });
     }},
    {"ChainOfCallbacks",
     [](Table& t) {
       t.loop.tweens().Delay(0.25).OnComplete([&t] {
         t.Note("first")();
         t.loop.tweens().Delay(0.5).OnComplete(t.Note("second"));
       });
     }},
    // Made inside a callback, a tween starts on the next frame; a handler there, or an instant
    // tween, must not wait for the next jump.
    {"StartHandlerAndInstantTweenOnTheNextFrame",
     [](Table& t) {
       t.loop.tweens().Delay(0.25).OnComplete([&t] {
         t.loop.tweens().Scale(*t.panel, 2, 0.3).OnStart(t.Note("grow")).OnComplete(t.Note("grown"));
         t.loop.tweens().Delay(0).OnComplete(t.Note("instant"));
       });
     }},
};

class FastForwardTest : public ::testing::TestWithParam<FastForwardCase> {};

TEST_P(FastForwardTest, FiresEverythingAtTheTimesOfAFrameByFrameRun) {
  Table frames, jumps;
  for (Table* t : {&frames, &jumps}) {
    // An endless yoyo runs alongside, as the turn highlight does at the table.
    t->loop.tweens().MoveX(*t->highlight, 100, 0.4).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    GetParam().scene(*t);
  }
  frames.run.RunFor(2, Skip::None);
  jumps.run.RunFor(2, Skip::ToNextEvent);

  ASSERT_FALSE(frames.log.empty());
  ASSERT_EQ(jumps.log.size(), frames.log.size());
  for (size_t i = 0; i < frames.log.size(); ++i) {
    EXPECT_EQ(jumps.log[i].what, frames.log[i].what);
    EXPECT_NEAR(jumps.log[i].at, frames.log[i].at, 1e-6) << frames.log[i].what;
  }
  EXPECT_NEAR(jumps.clock.Now(), 2.0, 1e-9);
  EXPECT_LT(jumps.loop.FrameCount(), frames.loop.FrameCount() / 4);
  // The endless loop is in the same phase, and the finished tweens on their end values.
  EXPECT_NEAR(jumps.highlight->AnchoredPosition().x, frames.highlight->AnchoredPosition().x, 1e-3);
  EXPECT_EQ(jumps.panel->AnchoredPosition().y, frames.panel->AnchoredPosition().y);
  EXPECT_EQ(jumps.panel->Scale().x, frames.panel->Scale().x);
  EXPECT_EQ(jumps.panel->Opacity(), frames.panel->Opacity());
  EXPECT_EQ(jumps.panel->Rotation(), frames.panel->Rotation());
}

INSTANTIATE_TEST_SUITE_P(Scenes, FastForwardTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct Stepping {
  const char* name;
  double frame;
  Skip skip;
};

void PrintTo(const Stepping& stepping, std::ostream* out) { *out << stepping.name; }

const Stepping kSteppings[] = {
    {"Frames60", 1.0 / 60, Skip::None},
    {"Frames20", 1.0 / 20, Skip::None},
    {"IdleJumps", 1.0 / 60, Skip::Idle},
    {"FastForward", 1.0 / 60, Skip::ToNextEvent},
};

// Whether a delayed call or a routine's wait of 0.5 s starts the tween.
class TweenStartedLate : public ::testing::TestWithParam<std::tuple<Stepping, bool>> {};

// The 0.35 s turn begins at 0.5 s whatever the frames, so it ends at 0.85 s and is not a frame
// further on than its time at any frame.
TEST_P(TweenStartedLate, BeginsWhereItsCallFellDue) {
  const auto& [stepping, from_routine] = GetParam();
  ManualClock clock;
  MainLoop loop{clock};
  FrameStepper run{loop, clock, stepping.frame};
  Node* panel = loop.stage().LayerRoot(Layer::Screen).Add<Image>("Panel", "ui/panel");
  int owner = 0;
  double called = -1, done = -1;
  auto roll = [&] {
    called = clock.Now();
    loop.tweens().Rotate(*panel, 90, 0.35).SetEase(Ease::Linear).OnComplete([&] { done = clock.Now(); });
  };
  if (from_routine) {
    loop.scheduler().Start(&owner, [](std::function<void()> then) -> Routine {
      co_await WaitSeconds(0.5);
      then();
    }(roll));
  } else {
    loop.scheduler().Invoke(&owner, "Roll", 0.5, roll);
  }

  run.RunFor(0.5, stepping.skip);
  EXPECT_NEAR(called, 0.5, 1e-9);
  EXPECT_EQ(panel->Rotation(), 0) << "shown where it begins";
  run.RunFor(0.1, stepping.skip);
  EXPECT_NEAR(panel->Rotation(), 90 * 0.1 / 0.35, 1e-3);
  run.RunFor(0.5, stepping.skip);
  EXPECT_NEAR(done, 0.85, 1e-9);
  EXPECT_EQ(panel->Rotation(), 90);
}

INSTANTIATE_TEST_SUITE_P(Steppings, TweenStartedLate,
                         ::testing::Combine(::testing::ValuesIn(kSteppings), ::testing::Bool()),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) +
                                  (std::get<1>(param_info.param) ? "Routine" : "DelayedCall");
                         });

TEST(FastForward, EndlessLoopsAloneNeverHoldTheClockBack) {
  Table t;
  t.loop.tweens().MoveX(*t.highlight, 100, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  t.loop.tweens().Rotate(*t.panel, 360, 1.2).SetEase(Ease::Linear).SetLoops(-1);
  t.loop.scheduler().Invoke(&t.owner, "Turn", 30.0, t.Note("turn"));

  bool done = t.run.RunUntil([&] { return !t.log.empty(); }, 100, Skip::ToNextEvent);
  ASSERT_TRUE(done);
  EXPECT_NEAR(t.log[0].at, 30.0, 1e-9);
  EXPECT_LE(t.loop.FrameCount(), 2u) << "the loops' first frame, then one jump";
  EXPECT_NEAR(t.highlight->AnchoredPosition().x, 0, 1e-3) << "30 round trips of 1 s: back at the start";
  EXPECT_TRUE(t.loop.tweens().IsTweening(t.highlight));

  t.run.RunFor(600, Skip::ToNextEvent);  // nothing due at all: one jump to the end
  EXPECT_NEAR(t.clock.Now(), 630.0, 1e-9);
  EXPECT_LE(t.loop.FrameCount(), 3u);
  EXPECT_NEAR(t.highlight->AnchoredPosition().x, 0, 1e-3);
}

TEST(FastForward, SilentPartsOfASequenceAreNoStops) {
  // A hop: up and down without handlers of their own; only the landing is an event.
  Table t;
  auto hop = t.loop.tweens().NewSequence();
  hop->Append(t.loop.tweens().Scale(*t.panel, 1.5f, 0.175)).Append(t.loop.tweens().Scale(*t.panel, 1, 0.175));
  hop->OnComplete(t.Note("landed"));
  t.run.RunFor(1, Skip::ToNextEvent);
  ASSERT_EQ(t.log.size(), 1u);
  EXPECT_NEAR(t.log[0].at, 0.35, 1e-9);
  EXPECT_LE(t.loop.FrameCount(), 2u) << "to the landing, then to the end";
}

TEST(FastForward, AnEndlessSequenceWithCallbacksIsPlayedFrameByFrame) {
  // Its callbacks come round every loop; they still fire on the frame they fall due.
  Table frames, jumps;
  for (Table* t : {&frames, &jumps}) {
    auto blink = t->loop.tweens().NewSequence();
    blink->Append(t->loop.tweens().Fade(*t->panel, 0.2f, 0.3)).AppendCallback(t->Note("dim")).SetLoops(-1);
  }
  frames.run.RunFor(1, Skip::None);
  jumps.run.RunFor(1, Skip::ToNextEvent);
  ASSERT_EQ(jumps.log.size(), 3u);
  for (size_t i = 0; i < frames.log.size(); ++i) EXPECT_NEAR(jumps.log[i].at, frames.log[i].at, 1e-6);
}

}  // namespace
}  // namespace ludo::engine
