#pragma once
// What the game-settings screens reach outside themselves: the procedure layer (bet lists, the
// lobby's player counts), the common dialogs, the scene flow, offline mode, the loop's timers and
// the picture loader. The game wires the real ones (ForApp); tests wire their own. Every member
// may be left empty: the screens then do without it.
#include <functional>
#include <string>

#include "engine/Image.h"
#include "network/RpcController.h"
#include "shell/dialogs/DialogCalls.h"

namespace ludo::app {
struct AppContext;
}
namespace ludo::engine {
class InputRouter;
class Scheduler;
}

namespace ludo::lobby::settings {

inline constexpr const char* kGameScene = "_Game";

struct SettingsServices : shell::DialogCalls {
  network::RpcController* rpc = nullptr;
  engine::Scheduler* scheduler = nullptr;  // the advertisement's short delay
  engine::InputRouter* input = nullptr;    // the back key closes a screen while it is shown
  std::function<void(const std::string&)> load_scene;
  std::function<void(bool)> set_offline_mode;
  // Shows the picture of a stored address in an image (downloaded or from the cache).
  std::function<void(const std::string& url, engine::Image& image)> show_picture;

  void LoadScene(const std::string& name) const {
    if (load_scene) load_scene(name);
  }
  void SetOfflineMode(bool offline) const {
    if (set_offline_mode) set_offline_mode(offline);
  }
};

// The running game's services.
SettingsServices ForApp(app::AppContext& app);

}  // namespace ludo::lobby::settings
