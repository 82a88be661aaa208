#include "app/Application.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "account/google/GoogleLogin.h"
#include "app/ConnectionWiring.h"
#include "app/SplashScreen.h"
#include "app/dialogs/ShellSetup.h"
#include "app/drive/Drive.h"
#include "art/Art.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "engine/FramePacer.h"
#include "platform/storage/OpenStorage.h"
#include "platform_sdl/SdlPlatform.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "network/http/HttpClient.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::app {

Application::Application(platform::Platform& platform, const AppOptions& options, std::unique_ptr<engine::Clock> clock)
    : platform_(platform),
      options_(options),
      clock_(std::move(clock)),
      loop_(std::make_unique<engine::MainLoop>(*clock_)),
      layouts_(art::LayoutsFolder()),
      context_{platform} {
  if (auto* manual = dynamic_cast<engine::ManualClock*>(clock_.get())) {
    stepper_ = std::make_unique<engine::FrameStepper>(*loop_, *manual);
  }
  if (platform_.window) loop_->drawing().SetTextMeasurer(&platform_.window->Text());
  context_.scene_manager = &loop_->scenes();
  context_.main_loop = loop_.get();
  context_.layouts = &layouts_;
  context_.load_scene = [this](const std::string& scene) { return loop_->scenes().LoadScene(scene).ok(); };
  context_.advance = [this](double seconds) { Advance(seconds); };
  context_.sign_out_google = [] { account::GoogleLogin::logout([](const account::User&) {}); };
}

Application::~Application() {
  scale_ratio_.Reset();
  // The scene's screens use the connection objects and the dialogs: they go first.
  loop_->scenes().Unload();
  online_.reset();
  shell_.reset();
}

shell::ApplicationHooks ApplicationHooksFor(OnlineServices* online) {
  shell::ApplicationHooks hooks;
  if (online == nullptr) return hooks;
  hooks.set_connection_offline = [online](bool offline) { online->Manager().SetIsOfflineMode(offline); };
  // The presence update is built but not sent: the server keeps presence by the connection.
  hooks.update_peer = [](bool logout) { log::Debug("presence step (logout: {})", logout); };
  network::http::HttpClient* http = &online->Http();
  hooks.fetch_picture = [http](const std::string& url, const std::filesystem::path& target,
                               std::function<void(Result<void>)> done) {
    network::http::DownloadRequest request;
    request.url = url;
    request.path = target;
    request.max_bytes = kPictureDownloadBytes;
    request.timeout_seconds = 60;
    http->Download(std::move(request), [done = std::move(done)](Result<network::http::Downloaded> downloaded) {
      if (!downloaded) done(downloaded.error());
      else done(Ok());
    });
  };
  return hooks;
}

Result<void> Application::Start() {
  // Every start: a new installation begins with sound, vibration, chat and emoji on; later
  // starts keep the player's choice.
  shell::PreferenceManager::InitDefaultSetting();
  // Screenshots stay hermetic: no sockets, no server. Any other run gets its game server; when it
  // cannot be had, games on the phone still work and online play reports the connection trouble.
  if (options_.screenshot.empty()) {
    OnlineFace face{std::make_shared<DialogConnectionUi>(&loop_->scenes()),
                    std::make_shared<PreferencesPlayer>(), std::make_shared<PreferencesRpcStore>()};
    auto online = StartOnlineServices(options_.server, options_.server_key_file, *loop_, platform_, std::move(face),
                                      options_.server_options);
    if (online) {
      online_ = std::move(*online);
    } else if (!options_.server.empty()) {
      return online.error();  // an explicit server that cannot be used is a configuration error
    } else {
      log::Warn("online play unavailable: {}", online.error().message);
    }
  }
  shell_ = StartShellServices(context_, ApplicationHooksFor(online_.get()));
  if (online_) {
    scale_ratio_ = network::RpcController::OnGetScaleRatio.Subscribe([] {
      if (shell::ApplicationManager::Instance != nullptr) shell::ApplicationManager::Instance->OnScaleRatioReceived();
    });
  }
  RegisterSplashScene(online_.get());
  for (const auto& [name, builder] : SceneBuilders()) {
    loop_->scenes().Register(name, [this, build = builder](engine::Scene& scene) { build(scene, context_); });
  }
  for (const auto& extension : OptionExtensions()) {
    if (extension.start) extension.start(context_);
  }
  // An extension may already have asked for its own scene (a local game): keep that choice.
  if (!loop_->scenes().HasPending()) {
    if (auto loaded = loop_->scenes().LoadScene(options_.scene); !loaded) {
      return Fail("unknown scene '" + options_.scene + "'");
    }
  }
  loop_->scenes().ProcessPending();
  if (!options_.dialog.empty()) {
    const ScreenshotHook* hook = FindScreenshotHook(options_.dialog);
    if (hook == nullptr) {
      std::string known;
      for (const auto& name : ScreenshotHookNames()) known += (known.empty() ? "" : ", ") + name;
      return Fail("unknown dialog '" + options_.dialog + "'" + (known.empty() ? "" : " (known: " + known + ")"));
    }
    (*hook)(context_);
  }
  return Ok();
}

void Application::Advance(double seconds) {
  if (stepper_) {
    stepper_->Advance(seconds);
  } else {
    loop_->Tick(seconds);
  }
}

Result<void> Application::Screenshot(const std::string& png_path) {
  if (!platform_.window) return Fail("no window to take a screenshot with");
  // One more frame so that everything started or loaded has been laid out.
  loop_->Tick(0);
  loop_->BuildDrawList(frame_);
  return platform_.window->Screenshot(frame_, png_path);
}

int Application::RunWindow() {
  platform::Window& window = *platform_.window;
  // Work posted by other threads ends the sleep at once instead of at the next timed wake-up.
  loop_->queue().SetWakeup([&window] { window.Wake(); });
  struct ClearWakeup {
    engine::MainThreadQueue& queue;
    ~ClearWakeup() { queue.SetWakeup(nullptr); }
  } clear_wakeup{loop_->queue()};

  engine::PresentedFrames frames(*loop_, window.RefreshRate());
  std::vector<engine::InputEvent> events;
  for (;;) {
    frames.StartTick(clock_->Now());
    frames.SetPixelScale(window.PixelsPerUnit());
    events.clear();
    if (!window.PollEvents(events)) return 0;
    for (const auto& e : events) loop_->HandleInput(e);
    loop_->Tick();
    if (const engine::DrawList* list = frames.AfterTick(clock_->Now(), !events.empty())) {
      window.Present(*list);
      // Start-up measurements watch for this line.
      if (frames.Presented() == 1) log::Info("first frame shown");
    }
    window.WaitForEvents(frames.WaitSeconds(clock_->Now()));
  }
}

namespace {

platform::sdl::RendererKind ParseRenderer(const std::string& name) {
  if (name == "accelerated") return platform::sdl::RendererKind::Accelerated;
  if (name == "software") return platform::sdl::RendererKind::Software;
  return platform::sdl::RendererKind::Auto;
}

}  // namespace

void AttachPlayerStorage(platform::Platform& platform, const std::filesystem::path& data_dir) {
  if (!platform.preferences) {
    if (auto prefs = platform::OpenPreferences(data_dir)) platform.preferences = std::move(*prefs);
    else ludo::log::Warn("settings are kept for this run only: {}", prefs.error().message);
  }
  if (!platform.protected_storage) {
    if (auto secrets = platform::OpenProtectedStorage(data_dir)) {
      platform.protected_storage = std::move(*secrets);
    } else {
      ludo::log::Warn("credentials are kept for this run only: {}", secrets.error().message);
    }
  }
  if (platform.preferences && platform.protected_storage) {
    shell::PreferenceManager::Attach(*platform.preferences, *platform.protected_storage);
  }
}

void DetachPlayerStorage() { shell::PreferenceManager::Detach(); }

void StartLogging(const AppOptions& o) {
  ludo::log::Options log;
  log.level = ludo::log::ParseLevel(o.log_level, ludo::log::Level::Info);
  if (ludo::paths::EnsurePrivateDir(ludo::paths::DataDir())) log.file = (ludo::paths::DataDir() / "ludo.log").string();
  ludo::log::Init(log);
  // The log file is written through at least once a second, so a look at it while the game runs
  // (or after it was killed) shows what happened; warnings and errors go through at once.
  spdlog::flush_every(std::chrono::seconds(1));
}

platform::sdl::SdlPlatformOptions DesktopPlatformOptions(const AppOptions& o, bool hidden, bool with_audio) {
  platform::sdl::SdlPlatformOptions popts;
  popts.window.window.width = o.width;
  popts.window.window.height = o.height;
  popts.window.window.hidden = hidden;
  popts.window.renderer = ParseRenderer(o.renderer);
  // Screenshots are reference pictures: they keep the renderer they have always been drawn with.
  if (hidden && popts.window.renderer == platform::sdl::RendererKind::Auto)
    popts.window.renderer = platform::sdl::RendererKind::AnyAccelerated;
  popts.window.vsync = !hidden;
  popts.with_audio = with_audio;
  popts.desktop.handheld = o.handheld;
  popts.desktop.rooted = o.rooted;
  popts.desktop.sandboxed = o.sandboxed;
  if (o.internet != "auto") popts.desktop.internet = o.internet == "on";
  return popts;
}

int RunLudo(int argc, const char* const* argv) {
  ParsedOptions parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (parsed.exit_code) return *parsed.exit_code;
  const AppOptions& o = parsed.options;
  if (!o.drive.empty()) return drive::RunDrive(argc, argv, std::cout, std::cerr);
  const bool screenshot = !o.screenshot.empty();
  StartLogging(o);

  // Screenshots need no display and make no sound: they open no audio device at all (closing
  // one costs a screenshot run about 50 ms) and synthesise no cue.
  if (screenshot) setenv("SDL_VIDEODRIVER", "offscreen", 0);

  platform::sdl::SdlPlatformOptions popts = DesktopPlatformOptions(o, screenshot, !screenshot);
  // The file chooser answers through the main-thread queue, which the app sets up next.
  engine::MainThreadQueue* queue = nullptr;
  popts.post = [&queue](std::function<void()> task) {
    if (queue != nullptr) queue->Post(std::move(task));
  };
  auto made = platform::sdl::MakeSdlPlatform(std::move(popts));
  if (!made) {
    std::cerr << "ludo: " << made.error().message << "\n";
    return 1;
  }
  platform::sdl::SdlPlatform& sdl = made.value();

  // The player's settings and credentials live in the data folder. Screenshot runs keep theirs in
  // memory so a picture never changes what the player has stored.
  if (!screenshot) AttachPlayerStorage(sdl.platform, paths::DataDir());
  struct DetachPreferences {
    ~DetachPreferences() { DetachPlayerStorage(); }
  } detach_preferences;

  std::unique_ptr<engine::Clock> clock;
  if (screenshot) clock = std::make_unique<engine::ManualClock>();
  else clock = std::make_unique<engine::RealClock>();
  Application app(sdl.platform, o, std::move(clock));
  queue = &app.Loop().queue();
  // Work that the network and file workers post wakes the window's idle wait, so an answer is
  // handled when it arrives rather than at the loop's next timed wake-up.
  if (!screenshot) {
    queue->SetWakeup([] {
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    });
  }
  try {
    if (auto started = app.Start(); !started) {
      std::cerr << "ludo: " << started.error().message << "\n";
      return 2;
    }
    if (!screenshot) return app.RunWindow();
    app.Advance(o.after);
    if (auto shot = app.Screenshot(o.screenshot); !shot) {
      std::cerr << "ludo: " << shot.error().message << "\n";
      return 1;
    }
    std::cout << "wrote " << o.screenshot << "\n";
    return 0;
  } catch (const std::exception& e) {
    // A layout that fails to bind stops the program with the name of the missing part.
    std::cerr << "ludo: " << e.what() << "\n";
    ludo::log::Error("stopped: {}", e.what());
    return 1;
  }
}

}  // namespace ludo::app
