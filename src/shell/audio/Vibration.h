#pragma once
// One short buzz of the device, only when the player's vibration setting is on. The application
// services' Vibrate() goes through here; a machine without a vibration motor simply stays still.
#include <functional>

#include "platform/Audio.h"

namespace ludo::shell {

class Vibration {
 public:
  static constexpr int kPulseMilliseconds = 400;

  // `haptics` may be null (no device); `vibration_enabled` is read at each call.
  Vibration(platform::Haptics* haptics, std::function<bool()> vibration_enabled)
      : haptics_(haptics), enabled_(std::move(vibration_enabled)) {}

  void Vibrate() {
    if (haptics_ != nullptr && (!enabled_ || enabled_())) haptics_->Vibrate(kPulseMilliseconds);
  }

 private:
  platform::Haptics* haptics_;
  std::function<bool()> enabled_;
};

}  // namespace ludo::shell
