#pragma once
// Everything the game needs from the outside world, in one bundle handed to the application.
#include <memory>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Storage.h"
#include "platform/Window.h"

namespace ludo::platform {

struct Platform {
  std::unique_ptr<Window> window;  // null in runs without a window (ludoctl, most tests)
  std::unique_ptr<AudioOut> audio;
  std::unique_ptr<Haptics> haptics;
  std::unique_ptr<PreferencesBackend> preferences;
  std::unique_ptr<ProtectedStorage> protected_storage;
  std::unique_ptr<Device> device;
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<Browser> browser;
  std::unique_ptr<WebView> web_view;
  std::unique_ptr<ShareSheet> share;
  std::unique_ptr<ImagePicker> image_picker;
  std::unique_ptr<GoogleSignIn> google;
  std::unique_ptr<PushMessages> push;
  std::unique_ptr<PackageInstaller> installer;
};

}  // namespace ludo::platform
