/*
 * Sends one fixed pulse to the device; a null device ends the call before the setting is read, and
 * an empty callback counts as permission.
 */
#include "shell/audio/Vibration.h"

#include "shell/PreferenceManager.h"

namespace ludo::shell {

Vibration::Vibration(platform::Haptics* haptics) : Vibration(haptics, PreferenceManager::GetVibrationStatus) {}

Vibration::Vibration(platform::Haptics* haptics, std::function<bool()> vibration_enabled)
    : haptics_(haptics), enabled_(std::move(vibration_enabled)) {}

void Vibration::Vibrate() {
  if (haptics_ != nullptr && (!enabled_ || enabled_())) haptics_->Vibrate(kPulseMilliseconds);
}

}  // namespace ludo::shell
