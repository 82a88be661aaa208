#pragma once
// Start-up's part of the connection to the game server: connect when the splash starts, report
// it in the log, and take the "Connecting" loader away whenever the connection is up again (the
// connection manager shows it during trouble and leaves the hiding to the screens). Lives as long
// as the splash scene.
#include <chrono>
#include <memory>

#include "app/ConnectionWiring.h"
#include "engine/Event.h"
#include "network/ServerManager.h"

namespace ludo::app {

class StartupConnection {
 public:
  explicit StartupConnection(network::ServerManager& server);
  ~StartupConnection();
  StartupConnection(const StartupConnection&) = delete;
  StartupConnection& operator=(const StartupConnection&) = delete;

 private:
  void Connected(const char* how);

  network::ServerManager& server_;
  DialogConnectionUi ui_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  engine::Subscription reconnected_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::app
