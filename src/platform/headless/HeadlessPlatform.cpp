/*
 * Builds a Platform whose services all share one script, so answers set there reach them and their
 * records gather in one place.
 */
#include "platform_headless/HeadlessPlatform.h"

#include "platform_headless/HeadlessWindow.h"
#include "platform_headless/RecordingAudio.h"
#include "platform_headless/ScriptedServices.h"

namespace ludo::platform::headless {

// Each service keeps its own copy of the shared_ptr, so the script stays alive as long as the
// platform does, even if the caller lets go of it.
Platform MakeHeadlessPlatform(std::shared_ptr<HeadlessScript> script, HeadlessOptions options) {
  Platform p;
  if (options.with_window) p.window = std::make_unique<HeadlessWindow>(script);
  p.audio = std::make_unique<RecordingAudio>(script);
  p.haptics = std::make_unique<ScriptedHaptics>(script);
  p.device = std::make_unique<ScriptedDevice>(script);
  p.clipboard = std::make_unique<ScriptedClipboard>(script);
  p.browser = std::make_unique<ScriptedBrowser>(script);
  p.web_view = std::make_unique<ScriptedWebView>(script);
  p.share = std::make_unique<ScriptedShareSheet>(script);
  p.image_picker = std::make_unique<ScriptedImagePicker>(script);
  p.google = std::make_unique<ScriptedGoogleSignIn>(script);
  p.push = std::make_unique<ScriptedPush>(script);
  p.installer = std::make_unique<ScriptedInstaller>(script);
  return p;
}

}  // namespace ludo::platform::headless
