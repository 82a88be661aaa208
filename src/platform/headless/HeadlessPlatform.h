#pragma once
// A whole platform without window or sound, answering from one script:
//
//   auto script = std::make_shared<HeadlessScript>();
//   script->SetInternet(false);
//   platform::Platform p = MakeHeadlessPlatform(script);
//
// Preferences and protected storage are left empty: the storage library provides them.
#include <memory>

#include "platform/Platform.h"
#include "platform_headless/HeadlessScript.h"

namespace ludo::platform::headless {

struct HeadlessOptions {
  bool with_window = true;  // false: Platform::window stays null (ludoctl)
};

Platform MakeHeadlessPlatform(std::shared_ptr<HeadlessScript> script, HeadlessOptions options = {});

}  // namespace ludo::platform::headless
