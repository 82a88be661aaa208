/*
 * Starts the game inside the calling program and steps it one frame at a time. Start builds the
 * session through Open, which makes the SDL platform, puts in an image picker and a web view that
 * a script can steer, attaches the player's storage and only then creates and starts the
 * application. Frame passes window input to the main loop, then either advances a manual clock by
 * a fixed step or follows the real clock through the frame pacer. Work posted from other threads
 * sets woken_ under mutex_, which ends the pause in Yield early.
 */
#include "app/drive/GameSession.h"

#include "platform/desktop/DesktopServices.h"
#include "app/drive/DrivenImagePicker.h"
#include "app/drive/DrivenWebView.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Paths.h"
#include "engine/Clock.h"

namespace ludo::app::drive {
namespace {

// The longest real pause after a virtual frame; work posted by another thread ends it at once.
// Short enough that idle waits of many virtual seconds take little real time.
constexpr auto kRealPause = std::chrono::milliseconds(3);

}  // namespace

Result<std::unique_ptr<GameSession>> GameSession::Start(const AppOptions& options) {
  std::unique_ptr<GameSession> session(new GameSession());
  if (auto opened = session->Open(options); !opened) return opened.error();
  return session;
}

Result<void> GameSession::Open(const AppOptions& options) {
  realtime_ = options.realtime;
  if (!realtime_) {
    // Virtual time needs no display and plays no sound out loud; a caller's own drivers win.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  platform::sdl::SdlPlatformOptions popts = DesktopPlatformOptions(options, !realtime_, true);
  // The platform is made before the application, so a task posted while app_ is still null is
  // dropped.
  popts.post = [this](std::function<void()> task) {
    if (app_) app_->Loop().queue().Post(std::move(task));
  };
  auto made = platform::sdl::MakeSdlPlatform(std::move(popts));
  if (!made) return made.error();
  sdl_ = std::make_unique<platform::sdl::SdlPlatform>(std::move(made.value()));
  auto picker = std::make_unique<DrivenImagePicker>(std::move(sdl_->platform.image_picker));
  // The raw pointer is taken before the move; it stays good because the object itself does not
  // move with its unique_ptr.
  picker_ = picker.get();
  sdl_->platform.image_picker = std::move(picker);
  auto web_view = std::make_unique<DrivenWebView>();
  web_view_ = web_view.get();
  sdl_->platform.web_view = std::move(web_view);

  AttachPlayerStorage(sdl_->platform, paths::DataDir());
  // Set once storage is attached, so that after an earlier failure in Open the destructor does not
  // detach what was never attached.
  storage_attached_ = true;
  std::unique_ptr<engine::Clock> clock;
  if (realtime_) clock = std::make_unique<engine::RealClock>();
  else clock = std::make_unique<engine::ManualClock>();
  app_ = std::make_unique<Application>(sdl_->platform, options, std::move(clock));
  app_->Loop().queue().SetWakeup([this] {
    {
      // Setting the flag under the lock keeps a wake-up from slipping between Yield's test of it
      // and its sleep. In real time the thread sleeps in the window's event wait instead, hence
      // the extra Wake.
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    wake_.notify_one();
    if (realtime_ && sdl_ && sdl_->platform.window) sdl_->platform.window->Wake();
  });
  if (realtime_) frames_ = std::make_unique<engine::PresentedFrames>(app_->Loop(), sdl_->platform.window->RefreshRate());
  try {
    if (auto started = app_->Start(); !started) return started.error();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Ok();
}

GameSession::~GameSession() {
  // The order matters: the wake-up callback uses members of this session, frames_ was built on the
  // application's loop, and the application uses the platform in sdl_, so each goes before what it
  // leans on.
  if (app_) app_->Loop().queue().SetWakeup(nullptr);
  frames_.reset();
  app_.reset();
  if (storage_attached_) DetachPlayerStorage();
  sdl_.reset();
}

double GameSession::Now() const { return app_->Loop().clock().Now(); }

void GameSession::Frame() {
  platform::Window& window = *sdl_->platform.window;
  std::vector<engine::InputEvent> events;
  if (!window.PollEvents(events)) quit_ = true;
  for (const auto& e : events) app_->Loop().HandleInput(e);
  if (realtime_) {
    frames_->StartTick(Now());
    frames_->SetPixelScale(window.PixelsPerUnit());
    app_->Loop().Tick();
    if (const engine::DrawList* list = frames_->AfterTick(Now())) window.Present(*list);
    // Never longer than a frame: the script checks its conditions between frames.
    window.WaitForEvents(std::min(frames_->WaitSeconds(Now()), kFrameSeconds));
    return;
  }
  app_->Advance(kFrameSeconds);
  Yield();
}

void GameSession::Yield() {
  std::unique_lock lock(mutex_);
  // A task posted since the last pause has already set woken_, so the wait returns at once.
  wake_.wait_for(lock, kRealPause, [this] { return woken_; });
  woken_ = false;
}

std::optional<std::filesystem::path> GameSession::ServerDataFolder() {
  OnlineServices* online = app_->Online();
  if (online == nullptr || online->Embedded() == nullptr) return std::nullopt;
  return online->Embedded()->DataFolder();
}

std::optional<std::filesystem::path> GameSession::OutboxFile() {
  auto folder = ServerDataFolder();
  if (!folder) return std::nullopt;
  return *folder / "outbox.jsonl";
}

void GameSession::AnswerNextPick(std::string path) { picker_->AnswerNext(std::move(path)); }

Result<void> GameSession::Screenshot(const std::filesystem::path& png) { return app_->Screenshot(png.string()); }

Result<void> GameSession::SwitchInternet(bool up) {
  auto* device = sdl_ ? dynamic_cast<platform::desktop::DesktopDevice*>(sdl_->platform.device.get()) : nullptr;
  if (device == nullptr) return ludo::Fail("this run's device cannot switch its internet");
  device->SwitchInternet(up);
  return Ok();
}

}  // namespace ludo::app::drive
