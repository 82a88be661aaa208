#pragma once
// One start of the game for a driver script, as a player starts it: the desktop platform, the
// player's preferences in the data folder, the application with its embedded server. In virtual
// time (the default) the window stays hidden and every Frame() is 1/60 s of game time followed
// by a short real pause, so the embedded server and the hub client (real threads) get their turn
// and what they post is handled in the next frame. With `realtime` the window shows and frames
// follow the real clock.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "base/Result.h"
#include "engine/FramePacer.h"
#include "platform_sdl/SdlPlatform.h"

namespace ludo::app::drive {

class DrivenImagePicker;
class DrivenWebView;

class GameSession {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;

  static Result<std::unique_ptr<GameSession>> Start(const AppOptions& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // One frame: the window's input, the game's frame, then time for the other threads.
  void Frame();
  // Seconds on the game's clock (virtual or real).
  double Now() const;
  // The player (or the exit dialog) closed the game.
  bool HasQuit() const { return quit_; }

  Application& App() { return *app_; }
  engine::MainLoop& Loop() { return app_->Loop(); }
  // The embedded server's outbox file; nullopt when the game talks to an external server.
  std::optional<std::filesystem::path> OutboxFile();
  // The embedded server's data folder; nullopt when the game talks to an external server.
  std::optional<std::filesystem::path> ServerDataFolder();
  Result<void> Screenshot(const std::filesystem::path& png);
  // The file the player chooses at the next image pick (the desktop's chooser is not asked).
  void AnswerNextPick(std::string path);
  // The in-app web view: it keeps the page the game opened and never starts a browser.
  DrivenWebView& WebPage() { return *web_view_; }
  // The device's internet, switched while the game runs.
  Result<void> SwitchInternet(bool up);

 private:
  GameSession() = default;
  Result<void> Open(const AppOptions& options);
  void Yield();

  bool realtime_ = false;
  bool quit_ = false;
  std::unique_ptr<platform::sdl::SdlPlatform> sdl_;
  DrivenImagePicker* picker_ = nullptr;  // owned by the platform
  DrivenWebView* web_view_ = nullptr;    // owned by the platform
  std::unique_ptr<Application> app_;
  std::unique_ptr<engine::PresentedFrames> frames_;  // realtime only
  bool storage_attached_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
};

}  // namespace ludo::app::drive
