/*
 * Picks a default interface factor from the screen size and zooms the stage's layers by the
 * received factor over that default. Construction only stores the default and subscribes to the
 * event; the layer roots are first changed when a factor gives a zoom other than 1. Destruction
 * ends the subscription and sets the roots back to scale 1 with no size delta.
 */
#include "shell/app/UIScaleManager.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace ludo::shell {
namespace {

// A `special` of 0 marks a row with one factor for all heights.
struct WidthFactor {
  int width;
  float factor;
  int special_height1 = 0;  // when the height is one of these, `special` applies
  int special_height2 = 0;
  float special = 0;
};

// One row per portrait width; widths not listed get 0.8.
// clang-format off
constexpr WidthFactor kFactors[] = {
    {320, 0.14f},  {338, 0.2f},         {360, 0.17f},  {480, 0.29f, 854, 0, 0.31f},
    {540, 0.34f},  {600, 0.37f},        {622, 0.3f},   {640, 0.34f, 1136, 0, 0.4f},
    {720, 0.45f},  {750, 0.47f},        {768, 0.37f, 1280, 0, 0.47f},
    {800, 0.46f},  {828, 0.51f},        {1048, 0.67f}, {1080, 0.68f, 2340, 0, 0.7f},
    {1125, 0.7f},  {1200, 0.57f, 1920, 0, 0.7f},       {1242, 0.78f},
    {1440, 0.78f, 2560, 2960, 0.9f},    {1536, 0.75f}, {1600, 0.93f},
    {1824, 1.0f},  {2048, 0.65f, 2732, 0, 1.0f},
};
// clang-format on
constexpr float kOtherWidths = 0.8f;

}  // namespace

float UIScaleManager::DefaultFactor(int width, int height) {
  // The shorter side counts as the width, so 2340x1080 and 1080x2340 both find the 1080 row and
  // its special 0.7.
  const int portrait_width = std::min(width, height), portrait_height = std::max(width, height);
  for (const auto& row : kFactors) {
    if (row.width != portrait_width) continue;
    const bool special =
        row.special != 0 && (portrait_height == row.special_height1 ||
                             (row.special_height2 != 0 && portrait_height == row.special_height2));
    return special ? row.special : row.factor;
  }
  return kOtherWidths;
}

UIScaleManager::UIScaleManager(engine::Stage& stage, int screen_width, int screen_height,
                               engine::Event<float>& scene_changed)
    : stage_(stage), default_(DefaultFactor(screen_width, screen_height)), factor_(default_) {
  SetInstance();
  listening_ = scene_changed.Subscribe([this](float factor) { ApplyFactor(factor); });
}

UIScaleManager::~UIScaleManager() {
  // The subscribed lambda holds `this`, so it is dropped before the layers are reset.
  listening_.Reset();
  for (engine::Layer layer : engine::kDrawOrder) {
    engine::Node& root = stage_.LayerRoot(layer);
    root.SetScale(1);
    root.SetSizeDelta({0, 0});
  }
}

void UIScaleManager::ApplyFactor(float factor) {
  if (!std::isfinite(factor) || factor <= 0) return;
  factor_ = factor;
  // With a default of 0.68, a received 1.7 asks for 2.5 and is held to 2. Factor() still reports
  // 1.7.
  const float zoom = std::clamp(factor / default_, kMinZoom, kMaxZoom);
  if (zoom != factor / default_) log::Warn("interface factor {} held to a zoom of {}", factor, zoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  const engine::Vec2 canvas = engine::kCanvasRect.Size();
  for (engine::Layer layer : engine::kDrawOrder) {
    engine::Node& root = stage_.LayerRoot(layer);
    root.SetPivot({0.5f, 0.5f});
    // At zoom 2 the 1080x1920 canvas gets a delta of -540x-960: a 540x960 root that covers the
    // canvas again once scaled by 2.
    root.SetSizeDelta(canvas * (1 / zoom) - canvas);
    root.SetScale(zoom);
  }
}

}  // namespace ludo::shell
