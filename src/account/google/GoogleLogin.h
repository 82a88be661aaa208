#pragma once
// Google sign-in for the registration screen, the start-up and the logouts: a thin wrapper around
// the platform's sign-in plug-in. Each operation leaves a receiver (`LoginResponse`) waiting for
// the plug-in's answer, which it reads as a `User` and hands to the one stored callback (a later
// operation replaces it, so an answer goes to whichever callback is stored when it arrives).
//
//   GoogleLogin::login([](const User& user) { Register(user.displayName, user.email); },
//                      [](const std::string& why) { ShowToast(why); });
//   GoogleLogin::logout([](const User&) {});
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/google/GoogleUser.h"
#include "platform/Device.h"

namespace ludo::account {

class GoogleLogin;

// The receiver of one operation's answer; gone once the answer came.
class LoginResponse {
 public:
  explicit LoginResponse(GoogleLogin& googleLogin) : googleLogin_(googleLogin) {}
  void LoginCallback(const std::string& json);
  void LogoutCallback(const std::string& json);
  void IOSCallback(const std::string& json);

 private:
  void Answered(const char* name, const std::string& json);
  GoogleLogin& googleLogin_;
};

class GoogleLogin {
 public:
  using Callback = std::function<void(const User&)>;
  using Failed = std::function<void(const std::string& reason)>;

  // The shared instance, created on first use.
  static GoogleLogin& Instance();
  // The plug-in to sign in with (the platform's; the application sets it at start). Switching
  // plug-ins forgets the stored callback and the receivers of the old one.
  static void UsePlugin(platform::GoogleSignIn* plugin);
  // Whether sign-in can work here (screens hide the Google button when not).
  static bool IsAvailable();

  // Account choice and sign-in. `callback` runs when an account is signed in (the answer has an
  // account id); `failed` (optional) with the reason when the answer is a failure, a cancel or
  // unreadable.
  static void login(Callback callback, Failed failed = {});
  // Signs the account out; `callback` runs with whatever the plug-in reports.
  static void logout(Callback callback);

  // Receivers still waiting for an answer.
  size_t Receivers() const { return receivers_.size(); }

 private:
  friend class LoginResponse;
  enum class Operation { Login, Logout };
  void Start(Operation operation, Callback callback, Failed failed);
  void Remove(const LoginResponse& receiver);
  // Out of the list, kept alive by the caller until its answer is handled.
  std::shared_ptr<LoginResponse> Take(const LoginResponse& receiver);

  Callback callback_;
  Failed failed_;
  std::vector<std::shared_ptr<LoginResponse>> receivers_;
  platform::GoogleSignIn* plugin_ = nullptr;
};

}  // namespace ludo::account
