#pragma once
// A main loop on a manual clock, stepped in 1/60 s frames.
#include <gtest/gtest.h>

#include "engine/MainLoop.h"

namespace ludo::engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  ManualClock clock;
  MainLoop loop{clock};
  FrameStepper run{loop, clock};

  Scheduler& scheduler() { return loop.scheduler(); }
  Tweens& tweens() { return loop.tweens(); }
  Node& Screen() { return loop.stage().LayerRoot(Layer::Screen); }
  Node& Modal() { return loop.stage().LayerRoot(Layer::Modal); }
};

}  // namespace ludo::engine::testing
