// ludoctl connect: opens the hub connection to a server the way the game does, connects a user
// and reports how far it got. A quick check of a server's address, key and transports.
#include <condition_variable>
#include <iostream>
#include <mutex>

#include "Command.h"
#include "engine/Clock.h"
#include "engine/MainThreadQueue.h"
#include "network/LoopTimers.h"
#include "network/NetworkStack.h"
#include "network/ServerManager.h"

namespace {

class CommandLineDevice final : public ludo::platform::Device {
 public:
  ludo::platform::DeviceInfo Info() override {
    ludo::platform::DeviceInfo info;
    info.device_id = "ludoctl";
    info.model = "ludoctl";
    return info;
  }
  bool IsRooted() override { return false; }
  bool IsSandboxed() override { return false; }
  bool InternetReachable() override { return true; }
  std::string InstallerId() override { return "ludoctl"; }
};

// Remembers why the connection last failed, so the command can say it in its last line.
class CommandLineManager final : public ludo::network::ServerManager {
 public:
  using ServerManager::ServerManager;
  const std::string& LastError() const { return last_error_; }

 protected:
  void OnError(const std::string& error) override {
    ServerManager::OnError(error);
    last_error_ = error;
  }

 private:
  std::string last_error_;
};

struct Options {
  std::string server;
  std::string key_file;
  std::string user = "ludoctl";
  std::string transport;
  double timeout = 10;
};

int Run(const Options& o) {
  auto key = ludo::envelope::Key::FromFile(o.key_file);
  if (!key) {
    std::cerr << "connect: " << key.error().message << "\n";
    return 2;
  }
  ludo::engine::RealClock clock;
  ludo::engine::MainThreadQueue queue;
  std::mutex mutex;
  std::condition_variable wake;
  queue.SetWakeup([&] { wake.notify_one(); });
  ludo::network::LoopTimers timers(clock);
  ludo::network::NetworkStack stack([&](std::function<void()> task) { queue.Post(std::move(task)); }, timers);
  CommandLineDevice device;
  auto transports = stack.Transports();
  CommandLineManager manager(
      {stack.Http(),
       [&](std::string_view name) -> std::unique_ptr<ludo::network::hub::Transport> {
         if (!o.transport.empty() && name != o.transport) return nullptr;
         return transports(name);
       },
       timers, device, *key});
  const bool has_scheme = o.server.find("://") != std::string::npos;
  manager.SetIsAllowHttp(!has_scheme);
  manager.SetServerAddress(o.server);
  manager.Awake();

  bool connected = false, user_done = false, user_ok = false;
  std::string failure;
  manager.Connect([&] { connected = true; }, [&](const std::string& e) { failure = e; });
  auto run_until = [&](const std::function<bool()>& done) {
    const double give_up = clock.Now() + o.timeout;
    while (!done() && failure.empty() && clock.Now() < give_up) {
      {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::milliseconds(50), [&] { return queue.HasPending(); });
      }
      queue.Drain();
      timers.RunDue();
    }
    return done();
  };
  if (!run_until([&] { return connected; })) {
    if (failure.empty()) failure = manager.LastError();
    std::cerr << "connect: not connected to " << manager.HubAddress() << (failure.empty() ? "" : ": " + failure) << "\n";
    return 1;
  }
  std::cout << "connected to " << manager.HubAddress() << " over " << manager.signalR()->TransportName() << "\n";
  manager.ConnectUser(o.user, [&] { user_done = user_ok = true; }, [&] { user_done = true; });
  if (!run_until([&] { return user_done; })) {
    std::cerr << "connect: no answer to connect-user\n";
    return 1;
  }
  std::cout << (user_ok ? "user connected: " : "user refused: ") << o.user << "\n";
  manager.Disconnect([] {});
  return user_ok ? 0 : 1;
}

ludoctl::Registration registration(
    "connect", "Open the hub connection to a server and connect a user", [](CLI::App& sub) {
      auto options = std::make_shared<Options>();
      sub.add_option("--server", options->server, "server address, e.g. http://127.0.0.1:5000")->required();
      sub.add_option("--key-file", options->key_file, "file holding the shared envelope key")->required();
      sub.add_option("--user", options->user, "user id to connect");
      sub.add_option("--transport", options->transport, "only this transport: webSockets or longPolling");
      sub.add_option("--timeout", options->timeout, "seconds to wait for each step");
      return [options] { return Run(*options); };
    });

}  // namespace
