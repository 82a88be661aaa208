/*
 * Checks time-driven work on the main loop: named delayed and repeating calls, coroutine routines,
 * posted work and fixed steps. A test schedules something through the fixture, moves time forward
 * with `run` and looks at what fired and when. A normal frame is a sixtieth of a second, so 0.5 s
 * is 30 frames. Calls and routines are started for an owner address, and can be cancelled or
 * stopped through it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "EngineFixture.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

class SchedulerTest : public EngineTest {
 protected:
  // Only the addresses matter, as owner keys; the values are never read.
  int board_owner = 0, other_owner = 0;  // two controllers
};

TEST_F(SchedulerTest, NamedDelayedCallCanBeCancelled) {
  int turns = 0;
  scheduler().Invoke(&board_owner, "GetPlayerTurn", 1.0, [&] { ++turns; });
  EXPECT_TRUE(scheduler().IsInvoking(&board_owner, "GetPlayerTurn"));
  run.Advance(0.5);
  scheduler().CancelInvoke(&board_owner, "GetPlayerTurn");
  EXPECT_FALSE(scheduler().IsInvoking(&board_owner, "GetPlayerTurn"));
  run.Advance(2);
  EXPECT_EQ(turns, 0);
}

TEST_F(SchedulerTest, NamesBelongToTheirOwner) {
  int board = 0, other = 0;
  scheduler().Invoke(&board_owner, "GetPlayerTurn", 0.5, [&] { ++board; });
  scheduler().Invoke(&other_owner, "GetPlayerTurn", 0.5, [&] { ++other; });
  scheduler().CancelInvoke(&board_owner, "GetPlayerTurn");
  EXPECT_TRUE(scheduler().IsInvoking(&other_owner, "GetPlayerTurn"));
  run.Advance(0.5);
  EXPECT_EQ(board, 0);
  EXPECT_EQ(other, 1);
}

TEST_F(SchedulerTest, DelayedCallFiresOnTheFrameItFallsDueAndIsNoLongerInvokingInside) {
  uint64_t fired_frame = 0;
  bool invoking_inside = true;
  // The entry is gone before the body runs, so IsInvoking is already false inside it.
  scheduler().Invoke(&board_owner, "SortAllPawnOnBoard", 0.5, [&] {
    fired_frame = loop.FrameCount();
    invoking_inside = scheduler().IsInvoking(&board_owner, "SortAllPawnOnBoard");
  });
  run.Advance(1);
  EXPECT_EQ(fired_frame, 30u);
  EXPECT_FALSE(invoking_inside);
}

TEST_F(SchedulerTest, RepeatingTimerFiresFirstAfterItsDelayThenEveryPeriod) {
  std::vector<double> times;
  scheduler().InvokeRepeating(&board_owner, "InternetWatch", 0.5, 2.0, [&] { times.push_back(clock.Now()); });
  // 6.5 = 0.5 + 3 x 2.0, so the fourth call falls due right at the end of the run.
  run.Advance(6.5);
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[0], 0.5, 1e-9);
  EXPECT_NEAR(times[1], 2.5, 1e-9);
  EXPECT_NEAR(times[2], 4.5, 1e-9);
  EXPECT_NEAR(times[3], 6.5, 1e-9);
  scheduler().CancelInvoke(&board_owner, "InternetWatch");
  run.Advance(5);
  EXPECT_EQ(times.size(), 4u);
}

TEST_F(SchedulerTest, RepeatingTimerCatchesUpWithoutDriftOverAJump) {
  int count = 0;
  scheduler().InvokeRepeating(&board_owner, "Count", 1, 1, [&] { ++count; });
  // With idle frames skipped, the count cannot rest on the number of frames: 100 periods of 1 s
  // must still give 100 calls.
  run.RunFor(100, /*skip_idle=*/true);
  EXPECT_EQ(count, 100);
}

TEST_F(SchedulerTest, InvokerCancelsItsCallsWhenItsOwnerGoes) {
  int calls = 0;
  {
    // The invoker's destructor cancels both calls at the closing brace, before a frame has run.
    Invoker invoker(scheduler(), &board_owner);
    invoker.Invoke("AutoDiceRoll", 0.2, [&] { ++calls; });
    invoker.InvokeRepeating("Ring", 0.1, 0.1, [&] { ++calls; });
  }
  run.Advance(1);
  EXPECT_EQ(calls, 0);
}

// The coroutine outlives the call that creates it, so whatever its pointer arguments refer to must
// live until it ends or is stopped.
Routine WaitThenMark(uint64_t* frame, const Scheduler* scheduler, double seconds) {
  co_await WaitSeconds(seconds);
  *frame = scheduler->Frame();
}

TEST_F(SchedulerTest, RoutineWaitingHalfASecondResumesOnTheThirtiethFrame) {
  uint64_t frame = 0;
  scheduler().Start(&board_owner, WaitThenMark(&frame, &scheduler(), 0.5));
  run.Frames(29);
  EXPECT_EQ(frame, 0u);
  run.Frame();
  EXPECT_EQ(frame, 30u);
  EXPECT_EQ(scheduler().RunningRoutines(), 0u);
}

Routine Steps(std::vector<std::string>* log, Completion* request, const Scheduler* s) {
  log->push_back("start@" + std::to_string(s->Frame()));
  co_await NextFrame();
  log->push_back("frame@" + std::to_string(s->Frame()));
  co_await WaitFor(*request);
  log->push_back("answered@" + std::to_string(s->Frame()));
  co_await WaitRealSeconds(0.5);
  log->push_back("real@" + std::to_string(s->Frame()));
}

TEST_F(SchedulerTest, RoutineWaitsForAFrameACompletionAndRealTime) {
  std::vector<std::string> log;
  Completion request;
  scheduler().Start(&board_owner, Steps(&log, &request, &scheduler()));
  EXPECT_EQ(log, (std::vector<std::string>{"start@0"})) << "runs at once up to its first wait";
  run.Frames(10);
  EXPECT_EQ(log.size(), 2u);
  request.Complete();
  loop.SetTimeScale(0.25);  // real-time waits ignore the scale
  // The request was completed after frame 10, so the routine goes on in frame 11. Its real-time
  // wait then takes 0.5 s, or 30 frames, and ends on frame 41; in game time at a quarter speed it
  // would take 120 frames.
  run.Frames(1);
  run.Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"start@0", "frame@1", "answered@11", "real@41"}));
}

Routine Child(std::vector<int>* log) {
  log->push_back(1);
  co_await WaitSeconds(0.1);
  log->push_back(2);
}

Routine Parent(std::vector<int>* log) {
  // The parent stays suspended until the child has run to its end, so 3 cannot come before 2.
  co_await Child(log);
  log->push_back(3);
  co_await Child(log);
  log->push_back(4);
}

TEST_F(SchedulerTest, RoutineAwaitsAnotherRoutineAsAStep) {
  std::vector<int> log;
  scheduler().Start(&board_owner, Parent(&log));
  run.Advance(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 2, 4}));
}

struct Tracker {
  explicit Tracker(int* alive) : alive(alive) { ++*alive; }
  ~Tracker() { --*alive; }
  int* alive;
};

// The loop never returns, so the Tracker goes only when the suspended coroutine itself is
// destroyed; `alive` therefore counts the coroutines that still hold their locals.
Routine Forever(int* alive, int* ticks) {
  Tracker tracker(alive);
  for (;;) {
    co_await WaitSeconds(0.3);
    ++*ticks;
  }
}

TEST_F(SchedulerTest, StoppingAnOwnersRoutinesReleasesTheirLocalsAtOnce) {
  int alive = 0, ticks = 0;
  RoutineId id = scheduler().Start(&board_owner, Forever(&alive, &ticks));
  scheduler().Start(&other_owner, Forever(&alive, &ticks));
  EXPECT_EQ(alive, 2);
  run.Advance(1);
  // Each routine ticks at 0.3, 0.6 and 0.9 s, which makes 2 x 3 = 6. The one left ticks again at
  // 1.2 and 1.5 s, before the run ends at 1.6 s, giving 8.
  EXPECT_EQ(ticks, 6);
  scheduler().StopRoutines(&board_owner);
  EXPECT_FALSE(scheduler().IsRunning(id));
  EXPECT_EQ(alive, 1);
  run.Advance(0.6);
  EXPECT_EQ(ticks, 8);
  scheduler().StopRoutines(&other_owner);  // before `alive` goes, not when the loop does
  EXPECT_EQ(alive, 0);
}

Routine StopsItself(Scheduler* s, RoutineId* self, int* after) {
  co_await NextFrame();
  // A coroutine may not be destroyed while it is running, so Stop has to let the body reach its
  // next co_await; the increment after that is never reached.
  s->Stop(*self);
  co_await NextFrame();
  ++*after;
}

TEST_F(SchedulerTest, RoutineCanStopItselfSafely) {
  int after = 0;
  // Start returns the id only after the routine has run up to its first wait, so the routine gets
  // the address and reads it one frame later, when the assignment is done.
  RoutineId id = 0;
  id = scheduler().Start(&board_owner, StopsItself(&scheduler(), &id, &after));
  run.Frames(5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(scheduler().RunningRoutines(), 0u);
}

TEST_F(SchedulerTest, TimeScaleSlowsDelayedCallsAndZeroPausesThem) {
  int calls = 0;
  scheduler().Invoke(&board_owner, "Later", 1.0, [&] { ++calls; });
  loop.SetTimeScale(0.5);
  // Game time passed is 1.5 x 0.5 = 0.75 s, then nothing at scale 0, then the remaining 0.25 s at
  // scale 1.
  run.Advance(1.5);
  EXPECT_EQ(calls, 0);
  loop.SetTimeScale(0);
  run.Advance(10);
  EXPECT_EQ(calls, 0);
  loop.SetTimeScale(1);
  run.Advance(0.25);
  EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
  int done = 0;
  std::thread worker([&] { loop.queue().Post([&] { ++done; }); });
  // Joining first makes sure the post has happened; the closure itself runs later, inside the
  // frame.
  worker.join();
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(loop.NeedsFrame());
  run.Frame();
  EXPECT_EQ(done, 1);
}

TEST_F(SchedulerTest, FixedStepsRunEveryFiftiethOfASecond) {
  int steps = 0;
  loop.OnFixedUpdate.Add([&](double dt) {
    EXPECT_DOUBLE_EQ(dt, kFixedStep);
    ++steps;
  });
  run.Advance(1);  // 60 frames
  EXPECT_EQ(steps, 50);
}

TEST_F(SchedulerTest, StepperJumpsIdleStretchesToTheNextDueEvent) {
  std::vector<double> at;
  scheduler().Invoke(&board_owner, "A", 3.0, [&] { at.push_back(clock.Now()); });
  scheduler().Invoke(&board_owner, "B", 7.25, [&] { at.push_back(clock.Now()); });
  ASSERT_TRUE(run.JumpToNextDue());
  ASSERT_TRUE(run.JumpToNextDue());
  EXPECT_FALSE(run.JumpToNextDue()) << "nothing left to wait for";
  // The clock moves straight to each due time, so 7.25 s take only two frames.
  EXPECT_EQ(loop.FrameCount(), 2u);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 3.0, 1e-9);
  EXPECT_NEAR(at[1], 7.25, 1e-9);

  tweens().Delay(1);
  EXPECT_FALSE(run.JumpToNextDue()) << "a running tween needs every frame";
}

}  // namespace
}  // namespace ludo::engine
