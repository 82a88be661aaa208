#pragma once
// The running `ludo` program: platform, main loop, scenes, and either the desktop loop or a
// screenshot run.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/OnlineServices.h"
#include "base/Result.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"

namespace ludo::platform::sdl {
struct SdlPlatformOptions;
}

namespace ludo::shell {
struct ApplicationHooks;
}

namespace ludo::app {

struct ShellServices;

// A downloaded picture is at most this large (a profile photo or a banner is far smaller).
inline constexpr std::uint64_t kPictureDownloadBytes = std::uint64_t{8} << 20;
// What the application services need of the connection objects (nothing without them).
shell::ApplicationHooks ApplicationHooksFor(OnlineServices* online);

class Application {
 public:
  // `platform` must outlive the application. With a manual clock every frame is advanced by
  // hand (screenshots, tests); else the loop follows the real clock.
  Application(platform::Platform& platform, const AppOptions& options, std::unique_ptr<engine::Clock> clock);
  ~Application();

  // Registers the scenes, runs the option extensions and loads the first scene (and dialog).
  Result<void> Start();
  // The desktop loop until the window closes; returns the exit code.
  int RunWindow();
  // Advances `seconds` of virtual time in whole frames (manual clock only).
  void Advance(double seconds);
  // Renders the current frame into a PNG through the platform's window.
  Result<void> Screenshot(const std::string& png_path);

  engine::MainLoop& Loop() { return *loop_; }
  AppContext& Context() { return context_; }
  OnlineServices* Online() { return online_.get(); }

 private:
  platform::Platform& platform_;
  AppOptions options_;
  std::unique_ptr<engine::Clock> clock_;
  std::unique_ptr<engine::MainLoop> loop_;
  std::unique_ptr<engine::FrameStepper> stepper_;  // with a manual clock
  engine::LayoutLoader layouts_;
  AppContext context_;
  engine::DrawList frame_;
  std::unique_ptr<ShellServices> shell_;    // sounds and dialogs, gone before the loop they use
  engine::Subscription scale_ratio_;         // the server's interface factor to the services
  std::unique_ptr<OnlineServices> online_;  // declared last: gone before the loop it posts to
};

// Opens the player's settings and credentials in `data_dir` (where the platform has none of its
// own) and serves the preferences store from them; a part that cannot be opened is kept for this
// run only. The store is detached again by DetachPlayerStorage.
void AttachPlayerStorage(platform::Platform& platform, const std::filesystem::path& data_dir);
void DetachPlayerStorage();

// The log file in the data folder and standard error, at the options' level.
void StartLogging(const AppOptions& options);
// The desktop platform for these options. A hidden run (screenshots, scripts in virtual time)
// shows no window, waits for no display refresh and keeps the renderer screenshots are drawn with.
platform::sdl::SdlPlatformOptions DesktopPlatformOptions(const AppOptions& options, bool hidden, bool with_audio);

// main(): options, logging, platform, then the window, the screenshot or a driver script.
int RunLudo(int argc, const char* const* argv);

}  // namespace ludo::app
