// The interface factor: the default of each screen size, and a factor from the server zooming
// every layer on later scenes while anchored content keeps to the screen's edges.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "shell/app/UIScaleManager.h"

namespace ludo::shell {
namespace {

TEST(UIScaleManagerTest, DefaultFactorsBySize) {
  struct Case {
    int width, height;
    float factor;
  };
  const Case cases[] = {
      {1080, 2400, 0.68f}, {1080, 2340, 0.7f}, {2400, 1080, 0.68f},  // landscape: the shorter side
      {480, 854, 0.31f},   {480, 800, 0.29f},  {640, 1136, 0.4f},   {640, 960, 0.34f},  {768, 1280, 0.47f},
      {768, 1024, 0.37f},  {1200, 1920, 0.7f}, {1200, 2000, 0.57f}, {1440, 2560, 0.9f}, {1440, 2960, 0.9f},
      {1440, 3200, 0.78f}, {2048, 2732, 1.0f}, {2048, 1536, 0.75f}, {320, 480, 0.14f},  {1824, 2736, 1.0f},
      {540, 960, 0.34f},   {1000, 1000, 0.8f}, {0, 0, 0.8f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(UIScaleManager::DefaultFactor(c.width, c.height), c.factor) << c.width << "x" << c.height;
  }
}

class ScaleTest : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::MainLoop loop{clock};
  engine::Event<float> scene_changed;
};

TEST_F(ScaleTest, AFactorFromTheServerZoomsEveryLayerAndKeepsEdgesAtTheEdges) {
  // A close button in the top-right corner of the screen layer.
  auto* button = loop.stage().LayerRoot(engine::Layer::Screen).Add<engine::Button>("BtnClose");
  button->SetAnchor({1, 0});
  button->SetPivot({1, 0});
  button->SetSizeDelta({100, 100});
  const engine::Quad before = button->CanvasQuad();

  UIScaleManager scale(loop.stage(), 1080, 2400, scene_changed);
  EXPECT_FLOAT_EQ(scale.Factor(), 0.68f);
  EXPECT_FLOAT_EQ(scale.Zoom(), 1);

  scene_changed.Invoke(0.68f * 1.25f);
  EXPECT_FLOAT_EQ(scale.Factor(), 0.85f);
  EXPECT_FLOAT_EQ(scale.Zoom(), 1.25f);
  const engine::Quad after = button->CanvasQuad();
  EXPECT_NEAR(after.size.x, before.size.x * 1.25f, 0.01);
  // Still in the corner: right edge and top edge where they were.
  EXPECT_NEAR(after.center.x + after.size.x / 2, engine::kReferenceWidth, 0.01);
  EXPECT_NEAR(after.center.y - after.size.y / 2, 0, 0.01);
  // The whole layer still covers the canvas, so taps land where they are drawn.
  EXPECT_EQ(loop.input().HitTest(after.center), button);
}

TEST_F(ScaleTest, NonsenseFactorsAreIgnoredAndExtremeOnesHeld) {
  UIScaleManager scale(loop.stage(), 1080, 2400, scene_changed);
  for (float bad :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    scene_changed.Invoke(bad);
    EXPECT_FLOAT_EQ(scale.Factor(), 0.68f);
  }
  scene_changed.Invoke(50);
  EXPECT_FLOAT_EQ(scale.Zoom(), UIScaleManager::kMaxZoom);
  scene_changed.Invoke(0.01f);
  EXPECT_FLOAT_EQ(scale.Zoom(), UIScaleManager::kMinZoom);
}

}  // namespace
}  // namespace ludo::shell
