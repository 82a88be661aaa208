/*
 * Switches a button between a pulsing ready look and a still cancel look. A press only plays the
 * click and calls pressed_; the look changes through SetIsReady, and SetActive(true) resets it to
 * not ready.
 */
#include "ingame/online/ButtonReady.h"

#include "engine/Binder.h"
#include "shell/localization/Tr.h"

namespace ludo::ingame {

ButtonReady::ButtonReady(engine::Button& button, table::TableContext& context) : button_(button), context_(context) {
  label_ = engine::Binder(button_).Bind<engine::Text>("Label");
  button_.SetActive(false);
  click_ = button_.OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    if (pressed_) pressed_();
  });
}

ButtonReady::~ButtonReady() { StopPulse(); }

void ButtonReady::SetActive(bool value) {
  button_.SetActive(value);
  if (value) {
    SetIsReady(false);
  } else {
    StopPulse();
  }
}

void ButtonReady::SetIsReady(bool value) {
  isReady_ = value;
  // Stopping first keeps repeated calls from stacking pulses. The new one then grows from 1.0 to
  // 1.07 and back, one second per beat, until killed.
  StopPulse();
  if (value) {
    button_.SetSprite(kImgCancel);
    shell::SetTr(*label_, "ingame_online.cancel_to_play");
  } else {
    button_.SetSprite(kImgReady);
    shell::SetTr(*label_, "ingame_online.press_to_play");
    context_.tweens.Scale(button_, kPulseScale, kPulseHalf)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void ButtonReady::StopPulse() {
  context_.tweens.Kill(&button_);
  button_.SetScale(1.0f);
}

}  // namespace ludo::ingame
