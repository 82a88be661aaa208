#pragma once
// The game's own client stack for a subcommand that talks to a server: the connection manager
// over the real transports, the main-thread queue and timers driven by a loop that waits for
// posted work, and the procedures both need (one call and its answer, the login). Used by
// `ludoctl connect` and `ludoctl rpc`.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/MainThreadQueue.h"
#include "envelope/Key.h"
#include "network/LoopTimers.h"
#include "network/NetworkStack.h"
#include "network/ServerManager.h"

namespace ludoctl {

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

// The profile a login on the connection answered with; `refusal` says why when there is none.
struct Login {
  std::string user_id, guid;
  std::string refusal;
  bool ok() const { return refusal.empty(); }
};

class HubClient {
 public:
  // `transport`: only this one ("" for any).
  HubClient(const std::string& server, const ludo::envelope::Key& key, const std::string& transport = {});

  // Opens the hub connection; false (with `error()`) when it did not open within `timeout` seconds.
  bool Connect(double timeout);
  // Runs the loop until `done` holds, the connection failed or `timeout` seconds have passed.
  bool RunUntil(const std::function<bool()>& done, double timeout);
  // Sends one procedure and waits up to `timeout` seconds for the answer of that name.
  std::optional<ludo::records::BaseDataModel> Ask(const std::string& name, const ludo::records::Any& data, double timeout);
  // "loginuser" on this connection, which then speaks for the user.
  Login LogIn(const std::string& mobile, const std::string& pin, double timeout);

  CommandLineManager& manager() { return *manager_; }
  const std::string& error() const { return failure_; }

 private:
  ludo::engine::RealClock clock_;
  ludo::engine::MainThreadQueue queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  ludo::network::LoopTimers timers_{clock_};
  std::unique_ptr<ludo::network::NetworkStack> stack_;
  CommandLineDevice device_;
  std::unique_ptr<CommandLineManager> manager_;
  std::string failure_;
  std::vector<ludo::records::BaseDataModel> answers_;
};

// Splits "MOBILE:PIN"; nullopt when either part is missing.
std::optional<std::pair<std::string, std::string>> SplitLogin(const std::string& login);

}  // namespace ludoctl
