#pragma once
// The toast: a short message that bounces in over everything, then fades away after 3 s (or stays
// until the next toast). Only one is on screen: a new toast replaces the old one at once.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Text.h"

namespace ludo::shell {

class ToastController {
 public:
  static constexpr double kGrow = 0.35;     // bounce-in from 0.6 to full size
  static constexpr double kShown = 3.0;     // then on screen this long
  static constexpr double kFade = 0.35;     // then fading out
  static constexpr float kStartScale = 0.6f;

  // `goToast`: the template (a panel with a text child "TxtMessage"); copies go under its parent.
  explicit ToastController(engine::Node& goToast);
  ~ToastController();
  ToastController(const ToastController&) = delete;
  ToastController& operator=(const ToastController&) = delete;

  void ShowToast(const std::string& message, bool auto_hide = true);
  // The toasts on screen (at most one once the frame has ended).
  const std::vector<engine::Node*>& ToastObjectList() const { return toasts_; }
  // The message of the toast on screen ("" when none).
  std::string CurrentMessage() const;

  engine::Node& goToast;

 private:
  std::vector<engine::Node*> toasts_;
};

}  // namespace ludo::shell
