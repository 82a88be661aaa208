/*
 * Opens the connection to the game server on construction and, each time it comes up, logs the
 * elapsed time and hides the loader.
 */
#include "app/StartupConnection.h"

#include "base/Log.h"

namespace ludo::app {

StartupConnection::StartupConnection(network::ServerManager& server) : server_(server) {
  reconnected_ = network::SignalRConnection::ReconnectedToServer.Subscribe([this] { Connected("reconnected"); });
  // The connection keeps the callbacks after the splash has gone; they check it is still there.
  std::weak_ptr<bool> alive = alive_;
  server_.Connect(
      [this, alive] {
        if (!alive.expired()) Connected("connected");
      },
      [this, alive](const std::string& error) {
        // Checked first, since ui_ belongs to this object.
        if (alive.expired()) return;
        log::Warn("{} not connected to the game server: {}", log::Colored("NET", "cyan"), error);
        ui_.ShowToast("Failed to Connect to server");
      });
}

StartupConnection::~StartupConnection() = default;

void StartupConnection::Connected(const char* how) {
  // Counted from construction, not from the drop: a connection lost at 10 s and back at 12 s logs
  // about 12 s.
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - started_;
  log::Info("{} {} to the game server at {} ({:.3f} s after start-up began connecting)", log::Colored("NET", "cyan"),
            how, server_.HubAddress(), since.count());
  ui_.HideLoader();
}

}  // namespace ludo::app
