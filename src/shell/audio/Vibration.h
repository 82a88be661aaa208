#pragma once
// One short buzz of the device, only when the player's vibration setting is on. The application
// services' Vibrate() goes through here; a machine without a vibration motor simply stays still.
#include <functional>

#include "platform/Audio.h"

namespace ludo::shell {

class Vibration {
 public:
  static constexpr int kPulseMilliseconds = 400;

  // Follows the player's vibration setting in the preferences. `haptics` may be null (no device).
  explicit Vibration(platform::Haptics* haptics);
  // `vibration_enabled` is read at each call.
  Vibration(platform::Haptics* haptics, std::function<bool()> vibration_enabled);

  void Vibrate();

 private:
  platform::Haptics* haptics_;
  std::function<bool()> enabled_;
};

}  // namespace ludo::shell
