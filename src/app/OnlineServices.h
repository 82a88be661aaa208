#pragma once
// Where the game's online features connect. With no server configured the game starts its own
// ludo-server on 127.0.0.1 (a free port, its own data folder, a key generated on first start and
// kept with mode 0600), so online tables work out of the box; `--server URL` (or `server` in the
// config file) points it at another server instead, and then nothing is embedded.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/Event.h"
#include "envelope/Key.h"
#include "server/Server.h"

namespace ludo::engine {
class MainLoop;
}
namespace ludo::platform {
class Device;
struct Platform;
}
namespace ludo::network {
namespace http {
class HttpClient;
}
class ConnectionUi;
class DeviceManager;
class LoopTimers;
class NetworkStack;
class RpcController;
class RpcStore;
class ServerManager;
class StoredPlayer;
namespace http {
class HttpClient;
}
}  // namespace ludo::network

namespace ludo::app {

struct ServerEndpoint {
  // The server's address with its scheme, e.g. "http://127.0.0.1:4321": the hub is at
  // <address>//signalr, the web endpoints and the address echo ("/ip") below it.
  std::string hub_address;
  envelope::Key key;
  bool embedded = false;
};

// Reads the key file, or creates it with 32 random lower-case letters and digits (mode 0600,
// never overwriting a file that appeared meanwhile).
Result<envelope::Key> LoadOrCreateKey(const std::filesystem::path& file);

// A ludo-server running inside the game, on a thread of its own.
class EmbeddedServer {
 public:
  // `data_dir` holds the server's database and uploads and the shared key file "envelope.key".
  // `settings` are what it answers (maintenance, versions, the update package ...).
  Result<ServerEndpoint> Start(const std::filesystem::path& data_dir, server::ServerSettings settings = {});
  void Stop() { server_.Stop(); }
  // Where it keeps its database, key and outbox ("" before Start).
  const std::filesystem::path& DataFolder() const { return data_dir_; }

 private:
  server::Server server_;
  std::filesystem::path data_dir_;
};

// An external server: its address and the key file shared with it.
Result<ServerEndpoint> ConfiguredEndpoint(const std::string& url, const std::string& key_file);

// What the connection objects show and read: the game's dialogs and preferences (the defaults
// show nothing and store nothing).
struct OnlineFace {
  std::shared_ptr<network::ConnectionUi> ui;
  std::shared_ptr<network::StoredPlayer> player;
  std::shared_ptr<network::RpcStore> store;
};

// The connection objects of the running game, pointed at the endpoint: the connection manager,
// the remote procedure layer and the public-address lookup, each the one instance of the run.
// Owned by the application and destroyed before its main loop, so no worker posts into a queue
// that is gone.
class OnlineServices {
 public:
  OnlineServices(ServerEndpoint endpoint, std::unique_ptr<EmbeddedServer> embedded, engine::MainLoop& loop,
                 platform::Device& device, OnlineFace face = {});
  ~OnlineServices();
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;

  const ServerEndpoint& Endpoint() const { return endpoint_; }
  network::ServerManager& Manager() { return *manager_; }
  network::RpcController& Rpc() { return *rpc_; }
  // The HTTP client of the connection's worker (pictures download through it too).
  network::http::HttpClient& Http();
  // The server inside the game; null when an external one is configured. Tests stop it to cut
  // the connection the way a crashed server would.
  EmbeddedServer* Embedded() { return embedded_.get(); }

 private:
  ServerEndpoint endpoint_;
  std::unique_ptr<EmbeddedServer> embedded_;
  std::unique_ptr<network::LoopTimers> timers_;
  std::unique_ptr<network::NetworkStack> stack_;
  std::unique_ptr<network::ServerManager> manager_;
  std::unique_ptr<network::RpcController> rpc_;
  std::unique_ptr<network::DeviceManager> device_manager_;
  engine::Subscription update_;  // per-frame timers and connection upkeep
};

// Resolves the endpoint from the options (`server`, `server_key_file`) and builds the services.
// `embedded_options` are the embedded server's settings as "KEY=VALUE" texts (--server-option).
Result<std::unique_ptr<OnlineServices>> StartOnlineServices(const std::string& server_url,
                                                            const std::string& server_key_file,
                                                            engine::MainLoop& loop, platform::Platform& platform,
                                                            OnlineFace face = {},
                                                            const std::vector<std::string>& embedded_options = {});

}  // namespace ludo::app
