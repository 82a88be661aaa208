#pragma once
// What the leaderboard, notice, banner and headline screens reach outside themselves: the
// procedure layer, the loop's timers and back key, the common dialogs' toast and data loader, the
// picture loader, the browser and the stored user. The game wires the real ones (ForApp); tests
// wire their own. Every member may be left empty: the screens then do without it.
#include <functional>
#include <string>

#include "engine/Image.h"
#include "shell/dialogs/DialogCalls.h"

namespace ludo::app {
struct AppContext;
}
namespace ludo::engine {
class InputRouter;
class Scheduler;
}  // namespace ludo::engine
namespace ludo::network {
class RpcController;
}

namespace ludo::lobby::announcements {

struct InfoServices : shell::DialogCalls {
  network::RpcController* rpc = nullptr;
  engine::Scheduler* scheduler = nullptr;  // carousel advance, the ticker's frames
  engine::InputRouter* input = nullptr;    // the back key closes a screen while it is shown
  // Shows the picture of an address in an image, then calls `done` (downloaded or from the cache).
  std::function<void(const std::string& url, engine::Image& image, std::function<void()> done)> show_picture;
  // Opens an address in the system browser.
  std::function<void(const std::string& url)> open_url;
  // The stored player's id and the web server's address from the contact data.
  std::function<std::string()> user_id;
  std::function<std::string()> base_url;
  // The width a text takes on one line in its style (the window's measurer; a guess without one).
  std::function<float(const std::string& text, const engine::TextStyle& style)> measure;

  std::string UserId() const { return user_id ? user_id() : std::string(); }
  std::string BaseUrl() const { return base_url ? base_url() : std::string(); }
  float Measure(const std::string& text, const engine::TextStyle& style) const;
};

InfoServices ForApp(app::AppContext& app);

}  // namespace ludo::lobby::announcements
