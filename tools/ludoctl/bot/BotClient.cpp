/*
 * Lets bot clients run on a shared loop that owns the network stack, the task queue and the
 * timers. Network work is posted to the queue and carried out by whoever calls RunUntil, so a
 * client makes progress only while the loop runs. Each BotClient adds its own connection manager
 * and RPC controller on top.
 */
#include "bot/BotClient.h"

#include <chrono>

namespace ludoctl::bot {

BotLoop::BotLoop() {
  queue_.SetWakeup([this] {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex the wait uses, so a post that comes just before the wait is still
      // noticed.
      posted_ = true;
    }
    wake_.notify_one();
  });
  stack_ = std::make_unique<ludo::network::NetworkStack>(
      [this](std::function<void()> task) { queue_.Post(std::move(task)); }, timers_);
}

// The workers stop before the queue they post into goes.
BotLoop::~BotLoop() { stack_.reset(); }

bool BotLoop::RunUntil(const std::function<bool()>& done, double timeout) {
  const double give_up = clock_.Now() + timeout;
  while (!done() && clock_.Now() < give_up) {
    {
      // Posted work wakes the loop at once; a short bound lets due timers run without a wake-up.
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(2), [this] { return posted_; });
      // Cleared before the drain, so a task posted during it sets the flag again and the next wait
      // ends at once.
      posted_ = false;
    }
    queue_.Drain();
    timers_.RunDue();
  }
  return done();
}

BotClient::BotClient(BotLoop& loop, const std::string& server, const ludo::envelope::Key& key, TransportWrap wrap)
    : loop_(loop) {
  auto transports = loop.stack().Transports();
  manager_ = std::make_unique<CommandLineManager>(
      ludo::network::ConnectionServices{
          loop.stack().Http(),
          [transports, wrap](std::string_view name) -> std::unique_ptr<ludo::network::hub::Transport> {
            auto transport = transports(name);
            // A null transport is passed on as it is, so `wrap` never receives one.
            if (transport && wrap) return wrap(std::move(transport));
            return transport;
          },
          loop.timers(), device_, key},
      ui_, profile_);
  manager_->SetIsAllowHttp(server.find("://") == std::string::npos);
  manager_->SetServerAddress(server);
  manager_->Awake();
  rpc_ = std::make_unique<ludo::network::RpcController>(*manager_, ui_, profile_);
  rpc_->Start();
}

BotClient::~BotClient() {
  // The controller was built on *manager_ and has to go before it.
  rpc_.reset();
  manager_.reset();
}

bool BotClient::Connect(double timeout) {
  // The answer may come after a time-out: it must not write into this frame.
  auto connected = std::make_shared<bool>(false);
  auto failed = std::make_shared<std::string>();
  manager_->Connect([connected] { *connected = true; }, [failed](const std::string& e) { *failed = e; });
  loop_.RunUntil([&] { return *connected || !failed->empty(); }, timeout);
  if (*connected) return true;
  // The callback's reason comes first, then the manager's last error, and the time-out text only
  // when both are empty.
  failure_ = *failed;
  if (failure_.empty()) failure_ = manager_->LastError();
  if (failure_.empty()) failure_ = "no connection within " + std::to_string(static_cast<int>(timeout)) + " s";
  return false;
}

}  // namespace ludoctl::bot
