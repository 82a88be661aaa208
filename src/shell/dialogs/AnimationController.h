#pragma once
// Open and close animations shared by the application's dialogs: a pop (grow from half size with
// an overshoot) or a slide in from the left or right edge. All durations are multiples of Speed.
#include <functional>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "records/Enums.h"

namespace ludo::shell {

using records::AnimationStyle;

class AnimationController {
 public:
  // The duration unit of every dialog animation, in seconds.
  static constexpr double Speed = 0.35;

  // The tweens the animations run on; set once by the application (the dialog manager does it).
  static void UseTweens(engine::Tweens* tweens) { tweens_ = tweens; }
  static engine::Tweens* Tweens() { return tweens_; }

  // Brings `panel` in: stops what animates it, makes it opaque, puts it at its start (half size
  // or one screen width off to the side), calls `on_open` and animates it home.
  static void OpenAnimate(engine::Node& panel, AnimationStyle style, std::function<void()> on_open = {});
  // Takes `panel` out and calls `on_close` when it is done.
  static void CloseAnimate(engine::Node& panel, AnimationStyle style, std::function<void()> on_close = {});
  // A small pop-in: from 0.9 to full size in Speed with an overshoot.
  static void PopDialog(engine::Node& dialog);

 private:
  inline static engine::Tweens* tweens_ = nullptr;
};

}  // namespace ludo::shell
