/*
 * Runs sign-in and sign-out through one path: Start stores the callbacks, lists a new receiver and
 * gives the plug-in a function that finds this receiver again when the answer comes. The receiver
 * then takes itself off the list, reads the answer and calls the stored callback. With no plug-in
 * set, a ready-made answer takes the same path, so callers need no separate case for it.
 */
#include "account/google/GoogleLogin.h"

#include <algorithm>

#include "base/Log.h"

namespace ludo::account {

GoogleLogin& GoogleLogin::Instance() {
  static GoogleLogin instance;
  return instance;
}

void GoogleLogin::UsePlugin(platform::GoogleSignIn* plugin) {
  GoogleLogin& self = Instance();
  self.plugin_ = plugin;
  self.callback_ = nullptr;
  self.failed_ = nullptr;
  // The list holds the lasting references to the receivers, so clearing it makes the weak pointers
  // of earlier operations expire and their late answers end without a callback.
  self.receivers_.clear();
}

bool GoogleLogin::IsAvailable() {
  GoogleLogin& self = Instance();
  return self.plugin_ != nullptr && self.plugin_->Available();
}

void GoogleLogin::login(Callback callback, Failed failed) {
  Instance().Start(Operation::Login, std::move(callback), std::move(failed));
}

void GoogleLogin::logout(Callback callback) { Instance().Start(Operation::Logout, std::move(callback), nullptr); }

void GoogleLogin::Start(Operation operation, Callback callback, Failed failed) {
  callback_ = std::move(callback);
  // A logout passes no failure handler, so it also clears the one stored by an earlier login.
  failed_ = std::move(failed);
  auto receiver = std::make_shared<LoginResponse>(*this);
  receivers_.push_back(receiver);
  std::weak_ptr<LoginResponse> weak = receiver;
  // A receiver forgotten in the meantime (another plug-in) lets its answer fall.
  auto deliver = [weak, operation](const std::string& json) {
    auto alive = weak.lock();
    if (!alive) return;
    if (operation == Operation::Login) alive->LoginCallback(json);
    else alive->LogoutCallback(json);
  };
  if (plugin_ == nullptr) {
    // This runs before Start returns, so the caller's callback can run inside its own login or
    // logout call.
    deliver(operation == Operation::Login
                ? R"({"status":false,"event_name":"login","error":"Google sign-in is not available on this device"})"
                : R"({"status":true,"event_name":"logout"})");
    return;
  }
  if (operation == Operation::Login) plugin_->Login(deliver);
  else plugin_->Logout(deliver);
}

void GoogleLogin::Remove(const LoginResponse& receiver) {
  std::erase_if(receivers_, [&](const auto& r) { return r.get() == &receiver; });
}

std::shared_ptr<LoginResponse> GoogleLogin::Take(const LoginResponse& receiver) {
  auto kept = std::find_if(receivers_.begin(), receivers_.end(), [&](const auto& r) { return r.get() == &receiver; });
  // The pointer is copied before the entry is erased, so the receiver cannot be destroyed while
  // one of its own methods is running. The result is null if the receiver is not listed.
  std::shared_ptr<LoginResponse> self = kept != receivers_.end() ? *kept : nullptr;
  Remove(receiver);
  return self;
}

void LoginResponse::LoginCallback(const std::string& json) {
  log::Info("LoginCallback={}", MaskedAnswer(json));
  GoogleLogin& owner = googleLogin_;
  // Out of the list before any callback runs: a callback may start the next sign-in.
  const std::shared_ptr<LoginResponse> self = owner.Take(*this);
  // Signed in means an account id came back: an error text ("invalid ...") is no account.
  auto user = User::FromJson(json);
  if (user && !user->id.empty()) {
    if (owner.callback_) {
      // A copy is called because the callback may start another operation, which assigns callback_
      // and would otherwise destroy the function while it runs.
      auto callback = owner.callback_;
      callback(*user);
    }
    return;
  }
  std::string reason;
  // An unreadable answer, one with an error text and one with neither are told apart here: "{}"
  // has no id and no error, so it is reported as cancelled.
  if (!user) reason = "Google sign-in failed: the answer could not be read.";
  else if (!user->error.empty()) reason = "Google sign-in failed: " + user->error;
  else reason = "Google sign-in was cancelled.";
  log::Warn("google sign-in: {}", reason);
  if (owner.failed_) {
    auto failed = owner.failed_;
    failed(reason);
  }
}

void LoginResponse::LogoutCallback(const std::string& json) { Answered("LogoutCallback", json); }
void LoginResponse::IOSCallback(const std::string& json) { Answered("IOSCallback", json); }

void LoginResponse::Answered(const char* name, const std::string& json) {
  log::Info("{}={}", name, MaskedAnswer(json));
  GoogleLogin& owner = googleLogin_;
  const std::shared_ptr<LoginResponse> self = owner.Take(*this);
  // Sign-out failures are of no consequence: the next sign-in shows the account choice anyway.
  auto user = User::FromJson(json);
  // There is no check for an account id here, since a sign-out answer such as
  // {"status":true,"event_name":"logout"} carries none. An unreadable answer runs no callback.
  if (user && owner.callback_) {
    auto callback = owner.callback_;
    callback(*user);
  }
}

}  // namespace ludo::account
