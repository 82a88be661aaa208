#pragma once
// The ready button of a table waiting for its players: "Press To Play Game!" pulsing while the
// player is not ready, "Cancel To Play" standing still once ready. A press is handed on; the
// state changes only when the server confirms it.
#include <functional>

#include "engine/Button.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::ingame {

class ButtonReady {
 public:
  static constexpr float kPulseScale = 1.07f;
  static constexpr double kPulseHalf = 0.5;  // one way of the pulse
  static constexpr const char* kImgReady = "GamePlay/ready_button";
  static constexpr const char* kImgCancel = "GamePlay/cancel_button";

  // `button` carries its caption in a child Text "Label". Starts hidden.
  ButtonReady(engine::Button& button, table::TableContext& context);
  ~ButtonReady();

  // Shows the button in its not-ready look, or hides it (and stops its pulse).
  void SetActive(bool value);
  void SetIsReady(bool value);
  bool IsReady() const { return isReady_; }
  bool IsActive() const { return button_.ActiveSelf(); }
  void SetPressed(std::function<void()> pressed) { pressed_ = std::move(pressed); }
  engine::Button& Button() const { return button_; }
  engine::Text& Label() const { return *label_; }

 private:
  void StopPulse();

  engine::Button& button_;
  engine::Text* label_ = nullptr;
  table::TableContext& context_;
  bool isReady_ = false;
  std::function<void()> pressed_;
  engine::Subscription click_;
};

}  // namespace ludo::ingame
