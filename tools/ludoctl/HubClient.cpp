/*
 * Runs the game's connection stack inside a command-line loop and turns its callbacks into
 * blocking calls. Work posted by the network stack lands in queue_, and RunUntil drains it and
 * fires due timers on the calling thread until a condition holds. Connect, Ask and, through Ask,
 * LogIn start something on the manager and then wait in RunUntil. Connect comes first, and a
 * reason left in failure_ also ends later waits early.
 */
#include "HubClient.h"

#include "base/Strings.h"

namespace ludoctl {

HubClient::HubClient(const std::string& server, const ludo::envelope::Key& key,
                     const std::string& transport) {
  // Set before the stack exists, so that the first task it posts can already wake the loop.
  queue_.SetWakeup([this] { wake_.notify_one(); });
  stack_ = std::make_unique<ludo::network::NetworkStack>(
      [this](std::function<void()> task) { queue_.Post(std::move(task)); }, timers_);
  auto transports = stack_->Transports();
  manager_ = std::make_unique<CommandLineManager>(ludo::network::ConnectionServices{
      stack_->Http(),
      [transports, transport](std::string_view name) -> std::unique_ptr<ludo::network::hub::Transport> {
        // A null result rules a transport out, which limits the connection to the requested one.
        if (!transport.empty() && name != transport) return nullptr;
        return transports(name);
      },
      timers_, device_, key});
  manager_->SetIsAllowHttp(server.find("://") == std::string::npos);
  manager_->SetServerAddress(server);
  manager_->Awake();
  manager_->AttachRpc([this](const ludo::records::BaseDataModel& m) { answers_.push_back(m); });
}

bool HubClient::RunUntil(const std::function<bool()>& done, double timeout) {
  const double give_up = clock_.Now() + timeout;
  while (!done() && failure_.empty() && clock_.Now() < give_up) {
    {
      std::unique_lock lock(mutex_);
      // Waits at most 50 ms, so that timers falling due still run when nothing is posted.
      wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return queue_.HasPending(); });
    }
    queue_.Drain();
    timers_.RunDue();
  }
  // Asked once more, because the last pass may have met the condition just as the time ran out.
  return done();
}

bool HubClient::Connect(double timeout) {
  bool connected = false;
  manager_->Connect([&] { connected = true; }, [this](const std::string& e) { failure_ = e; });
  if (RunUntil([&] { return connected; }, timeout)) return true;
  if (failure_.empty()) failure_ = manager_->LastError();
  return false;
}

std::optional<ludo::records::BaseDataModel> HubClient::Ask(const std::string& name, const ludo::records::Any& data,
                                                           double timeout) {
  // Answers are matched by name alone, so one left from an earlier call of the same procedure
  // would pass for the new one.
  answers_.clear();
  const std::string wanted = ludo::strings::ToLower(name);
  std::optional<ludo::records::BaseDataModel> answer;
  manager_->RaiseEvent(name, data, 0, ludo::records::RequestType::RPC);
  RunUntil(
      [&] {
        for (auto& a : answers_)
          if (ludo::strings::ToLower(a.Method.value_or("")) == wanted) answer = a;
        return answer.has_value();
      },
      timeout);
  return answer;
}

Login HubClient::LogIn(const std::string& mobile, const std::string& pin, double timeout) {
  auto answer = Ask("loginuser",
                    ludo::records::Any{{"LoginId", nullptr},
                                       {"MobNo", mobile},
                                       {"Pin", pin},
                                       {"DeviceId", "ludoctl"},
                                       {"DeviceToken", ""},
                                       {"Email", nullptr},
                                       {"RegisterType", "MOBILE"}},
                    timeout);
  Login login;
  if (!answer) {
    login.refusal = "no answer to the login within " + std::to_string(static_cast<int>(timeout)) + " s";
  } else if (!answer->Status) {
    login.refusal = "login refused: " + answer->Message.value_or("");
  } else {
    login.user_id = answer->Data.value("UserId", "");
    login.guid = answer->Data.value("Guid", "");
    // ok() looks only at `refusal`, so an accepted login without a user id has to set it too.
    if (login.user_id.empty()) login.refusal = "the login answered without a user id";
  }
  return login;
}

std::optional<std::pair<std::string, std::string>> SplitLogin(const std::string& login) {
  const auto colon = login.find(':');
  // The first colon splits, so "555:12:3" gives "555" and "12:3". A colon at either end would
  // leave an empty part and is turned down.
  if (colon == std::string::npos || colon == 0 || colon + 1 == login.size()) return std::nullopt;
  return std::make_pair(login.substr(0, colon), login.substr(colon + 1));
}

}  // namespace ludoctl
