#pragma once
// The game's own client stack for bots, without a window: one loop (main-thread queue, timers on a
// real clock, the socket and HTTP workers) that any number of bot connections share, and per bot
// the connection manager, the procedure layer and the profile its login stored. One thread drives
// everything, as the game's main thread does.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "HubClient.h"
#include "engine/Clock.h"
#include "engine/MainThreadQueue.h"
#include "network/LoopTimers.h"
#include "network/NetworkStack.h"
#include "network/RpcController.h"

namespace ludoctl::bot {

class BotLoop {
 public:
  BotLoop();
  ~BotLoop();
  BotLoop(const BotLoop&) = delete;
  BotLoop& operator=(const BotLoop&) = delete;

  // Runs posted work and due timers until `done` holds or `timeout` seconds have passed.
  bool RunUntil(const std::function<bool()>& done, double timeout);
  double Now() const { return clock_.Now(); }
  ludo::network::Timers& timers() { return timers_; }
  ludo::network::NetworkStack& stack() { return *stack_; }

 private:
  ludo::engine::RealClock clock_;
  ludo::engine::MainThreadQueue queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool posted_ = false;
  ludo::network::LoopTimers timers_{clock_};
  std::unique_ptr<ludo::network::NetworkStack> stack_;
};

// What a login stored: the profile that the procedures and the room joins read back.
class BotProfile final : public ludo::network::RpcStore, public ludo::network::StoredPlayer {
 public:
  void SetUserProfile(const ludo::records::UserProfileModel& profile) override { profile_ = profile; }
  std::optional<ludo::records::UserProfileModel> FindUserProfile() override { return profile_; }
  void ForgetUser() override { profile_.reset(); }
  ludo::records::UserProfileModel Profile() override { return profile_.value_or(ludo::records::UserProfileModel{}); }

 private:
  std::optional<ludo::records::UserProfileModel> profile_;
};

// Keeps the last toast: a refused procedure says why there.
class BotUi final : public ludo::network::ConnectionUi {
 public:
  void ShowToast(const std::string& text) override { last_toast = text; }
  std::string last_toast;
};

class BotClient {
 public:
  // `wrap` (tests) may put each new transport behind one of its own, e.g. to cut the socket.
  using TransportWrap =
      std::function<std::unique_ptr<ludo::network::hub::Transport>(std::unique_ptr<ludo::network::hub::Transport>)>;
  BotClient(BotLoop& loop, const std::string& server, const ludo::envelope::Key& key, TransportWrap wrap = {});
  ~BotClient();

  // Opens the hub connection; false (with `error()`) when it did not open within `timeout` seconds.
  bool Connect(double timeout);

  BotLoop& loop() { return loop_; }
  CommandLineManager& manager() { return *manager_; }
  ludo::network::RpcController& rpc() { return *rpc_; }
  BotProfile& profile() { return *profile_; }
  BotUi& ui() { return *ui_; }
  const std::string& error() const { return failure_; }

 private:
  BotLoop& loop_;
  CommandLineDevice device_;
  std::shared_ptr<BotProfile> profile_ = std::make_shared<BotProfile>();
  std::shared_ptr<BotUi> ui_ = std::make_shared<BotUi>();
  std::unique_ptr<CommandLineManager> manager_;
  std::unique_ptr<ludo::network::RpcController> rpc_;
  std::string failure_;
};

}  // namespace ludoctl::bot
