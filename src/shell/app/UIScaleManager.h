#pragma once
// How large the interface is drawn. Each screen size has a default factor (the table below,
// tuned per device width); the server may send a factor for this device with the version
// check, which applies from the next scene on. The engine's layouts are drawn for the 1080x1920
// reference canvas, which the window fits, so the default factor is what the layouts look like
// as designed: a received factor zooms every layer by received / default. A layer zoomed by k
// keeps covering the canvas: its root becomes canvas / k large and is scaled by k, so anchored
// content flows to the edges as before and only grows or shrinks.
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Stage.h"

namespace ludo::shell {

class UIScaleManager : public engine::SingleInstance<UIScaleManager> {
 public:
  // A server's zoom is held within these bounds: beyond them the screens no longer fit.
  static constexpr float kMinZoom = 0.5f;
  static constexpr float kMaxZoom = 2.0f;

  // The default factor of a screen of `width` x `height` pixels, either orientation.
  static float DefaultFactor(int width, int height);

  // Zooms `stage` from now on; `scene_changed` is the application services' scene-changed event.
  UIScaleManager(engine::Stage& stage, int screen_width, int screen_height,
                 engine::Event<float>& scene_changed);
  ~UIScaleManager();

  float DefaultScale() const { return default_; }
  // The factor in use: the default until the server sent one.
  float Factor() const { return factor_; }
  // What the layers are scaled by now (1 until a factor differs from the default).
  float Zoom() const { return zoom_; }

  // Applies a factor from the server (ignored unless finite and above 0).
  void ApplyFactor(float factor);

 private:
  engine::Stage& stage_;
  float default_;
  float factor_;
  float zoom_ = 1;
  engine::Subscription listening_;
};

}  // namespace ludo::shell
