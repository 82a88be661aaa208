#include "HubClient.h"

namespace ludoctl {

HubClient::HubClient(const std::string& server, const ludo::envelope::Key& key,
                     const std::string& transport) {
  queue_.SetWakeup([this] { wake_.notify_one(); });
  stack_ = std::make_unique<ludo::network::NetworkStack>(
      [this](std::function<void()> task) { queue_.Post(std::move(task)); }, timers_);
  auto transports = stack_->Transports();
  manager_ = std::make_unique<CommandLineManager>(ludo::network::ConnectionServices{
      stack_->Http(),
      [transports, transport](std::string_view name) -> std::unique_ptr<ludo::network::hub::Transport> {
        if (!transport.empty() && name != transport) return nullptr;
        return transports(name);
      },
      timers_, device_, key});
  manager_->SetIsAllowHttp(server.find("://") == std::string::npos);
  manager_->SetServerAddress(server);
  manager_->Awake();
}

bool HubClient::RunUntil(const std::function<bool()>& done, double timeout) {
  const double give_up = clock_.Now() + timeout;
  while (!done() && failure_.empty() && clock_.Now() < give_up) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return queue_.HasPending(); });
    }
    queue_.Drain();
    timers_.RunDue();
  }
  return done();
}

bool HubClient::Connect(double timeout) {
  bool connected = false;
  manager_->Connect([&] { connected = true; }, [this](const std::string& e) { failure_ = e; });
  if (RunUntil([&] { return connected; }, timeout)) return true;
  if (failure_.empty()) failure_ = manager_->LastError();
  return false;
}

}  // namespace ludoctl
