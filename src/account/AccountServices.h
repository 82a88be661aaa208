#pragma once
// What the account screens reach outside themselves: the connection and its procedures, the
// device, the common dialogs, the browser, the scene flow, and the seams of pieces built
// elsewhere (Google sign-in). The game wires the real ones (ForApp); tests wire their own.
// Every member may be left empty: the screens then do without it.
#include <functional>
#include <string>

#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "shell/dialogs/DialogCalls.h"

namespace ludo::app {
struct AppContext;
}
namespace ludo::engine {
class Scheduler;
}

namespace ludo::account {

inline constexpr const char* kLoginScene = "_Login";
inline constexpr const char* kLobbyScene = "_Lobby";

// The Google account the sign-in reported: only these two travel on.
using GoogleAccountDone = std::function<void(const std::string& display_name, const std::string& email)>;
// Starts the account choice; calls `done` once an account is signed in, never on a cancel.
using GoogleSignInSeam = std::function<void(GoogleAccountDone done)>;

struct Question {
  std::string title, message, confirm, cancel;
  std::function<void()> on_confirm, on_cancel;
};

struct AccountServices : shell::DialogCalls {
  network::ServerManager* server = nullptr;
  network::RpcController* rpc = nullptr;
  engine::Scheduler* scheduler = nullptr;  // the resend countdown's timers
  std::function<bool()> internet;          // the device reaches a network
  std::function<std::string()> device_id;
  std::string app_version;  // "0.1.0"; the screens show "Version 0.1.0"
  std::function<void(Question)> confirm;
  // A one-button information dialog: title, message, button label.
  std::function<void(const std::string&, const std::string&, const std::string&)> inform;
  std::function<void(const std::string&)> open_url;
  std::function<void(const std::string&)> load_scene;
  std::function<void(bool)> set_offline_mode;
  std::function<bool()> is_offline_mode;
  // Empty while no sign-in is wired: the registration screen hides its Google button.
  GoogleSignInSeam google_sign_in;

  // Thin forms that tolerate empty members.
  bool HasInternet() const { return !internet || internet(); }
  std::string DeviceId() const { return device_id ? device_id() : std::string(); }
  void Confirm(Question question) const {
    if (confirm) confirm(std::move(question));
  }
  void Inform(const std::string& title, const std::string& message, const std::string& button) const {
    if (inform) inform(title, message, button);
  }
  void OpenUrl(const std::string& url) const;
  void LoadScene(const std::string& name) const {
    if (load_scene) load_scene(name);
  }
  bool IsOfflineMode() const { return is_offline_mode && is_offline_mode(); }
  void SetOfflineMode(bool offline) const {
    if (set_offline_mode) set_offline_mode(offline);
  }
};

// The running game's services: its dialogs, device, browser, connection and scenes.
AccountServices ForApp(app::AppContext& app);

// The texts the screens compare, as the player meant them.
std::string Trimmed(const std::string& text);

}  // namespace ludo::account
