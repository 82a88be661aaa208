#pragma once
// Extension points of the `ludo` program. Libraries below the application (dialogs, the table,
// the screens) register what they add from a static object in their own files, so a new dialog
// screenshot or a new command-line option never needs an edit of main().
//
//   static ludo::app::ScreenshotHookRegistration r{"Toast", [](ludo::app::AppContext& app) { ... }};
//   static ludo::app::OptionRegistration o{"play", declare_options, start_game_when_given};
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace ludo::engine {
class SceneManager;
class MainLoop;
class LayoutLoader;
class Scene;
}  // namespace ludo::engine
namespace ludo::platform {
struct Platform;
}

namespace ludo::app {

// What an extension may touch once the program runs. The engine pointers are filled by the
// application as its parts come up (null in runs that have none).
struct AppContext {
  platform::Platform& platform;
  // Switches to a scene by name ("_Splash", "_Login", "_Lobby", "_Game"); false when unknown.
  std::function<bool(const std::string& scene)> load_scene;
  // Advances the game by `seconds` of virtual time (whole frames), for screenshots of animations.
  std::function<void(double seconds)> advance;
  // The running engine objects, set by the application.
  engine::SceneManager* scene_manager = nullptr;
  engine::MainLoop* main_loop = nullptr;
  engine::LayoutLoader* layouts = nullptr;  // reads assets/layouts/<name>.xml
  // Signs the Google account out (fire and forget), so the next sign-in asks for the account
  // again: the logouts and the start-up without a stored login call it. Set by the application.
  std::function<void()> sign_out_google;
};

// (a) Screenshot hooks, chosen with `--dialog NAME`: the hook opens its dialog (or sets up any
// state worth a picture) on the running app before the screenshot is taken.
using ScreenshotHook = std::function<void(AppContext&)>;
void RegisterScreenshotHook(const std::string& name, ScreenshotHook hook);
const ScreenshotHook* FindScreenshotHook(const std::string& name);
std::vector<std::string> ScreenshotHookNames();  // sorted

struct ScreenshotHookRegistration {
  ScreenshotHookRegistration(const std::string& name, ScreenshotHook hook) {
    RegisterScreenshotHook(name, std::move(hook));
  }
};

// (b) Extra command-line options. `declare` adds options (with their own storage) to the program's
// CLI11 app before parsing; `start` runs once the app is up, in registration order, and may take
// over the start (e.g. load "_Game" with a local table). Values from the config file reach
// declared options the same way as the built-in ones.
struct OptionExtension {
  std::string name;
  std::function<void(CLI::App&)> declare;
  std::function<void(AppContext&)> start;  // may be empty
};
void RegisterOption(OptionExtension extension);
void RegisterOption(std::string name, std::function<void(CLI::App&)> declare,
                    std::function<void(AppContext&)> start = {});
const std::vector<OptionExtension>& OptionExtensions();

struct OptionRegistration {
  OptionRegistration(std::string name, std::function<void(CLI::App&)> declare,
                     std::function<void(AppContext&)> start = {}) {
    RegisterOption(std::move(name), std::move(declare), std::move(start));
  }
};

// (c) Scenes by name ("_Login", "_Lobby", "_Game"): the application hands every registered
// builder to its SceneManager at start, so a scene comes from whichever library provides it.
using SceneBuilder = std::function<void(engine::Scene& scene, AppContext& app)>;
void RegisterSceneBuilder(const std::string& name, SceneBuilder builder);
const std::vector<std::pair<std::string, SceneBuilder>>& SceneBuilders();

struct SceneRegistration {
  SceneRegistration(const std::string& name, SceneBuilder builder) { RegisterSceneBuilder(name, std::move(builder)); }
};

}  // namespace ludo::app
