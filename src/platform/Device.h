#pragma once
// The outside world other than window, sound and storage. Desktop forms are small layers of our
// own; headless forms answer from a script.
#include <functional>
#include <optional>
#include <string>

#include "base/Result.h"

namespace ludo::platform {

// Which of the server's app versions and addresses apply to this build: the desktop build
// takes the Android ones (its installer is not the store, so it updates itself).
enum class VersionPlatform { Android, IOS, Other };

struct DeviceInfo {
  std::string device_id;  // hashed machine id
  std::string model;
  std::string name;
  std::string os;
  int screen_width = 0;
  int screen_height = 0;
  bool handheld = true;  // the desktop shell reports itself as one so online play works
};

class Device {
 public:
  virtual ~Device() = default;
  virtual DeviceInfo Info() = 0;
  virtual bool IsRooted() = 0;         // device-integrity check
  virtual bool IsSandboxed() = 0;
  virtual bool InternetReachable() = 0;
  virtual std::string InstallerId() = 0;  // who installed the app: a store's id, or our own
  virtual VersionPlatform ForVersionChecks() { return VersionPlatform::Android; }
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() = 0;
};

class Browser {
 public:
  virtual ~Browser() = default;
  virtual Result<void> OpenUrl(const std::string& url) = 0;  // the system browser
};

// In-app web view: the page opens in the system browser; the screen's close button reports back.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual Result<void> Open(const std::string& url, const std::string& title, std::function<void()> on_closed) = 0;
  virtual void Close() = 0;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Returns where the shared picture was written (shown to the player).
  virtual Result<std::string> Share(const std::string& text, const std::string& png_path) = 0;
};

class ImagePicker {
 public:
  virtual ~ImagePicker() = default;
  // Calls back with the picked file's path, or nullopt when the player cancelled.
  virtual void Pick(std::function<void(std::optional<std::string>)> done) = 0;
};

// The phone's Google sign-in plug-in. "Login" shows the account choice and signs an account in,
// "Logout" signs it out; each answers once, on the main thread, with the plug-in's JSON text:
// the account's fields ("id", "email", "displayName" ...) or "status": false with an "error".
// A plug-in that cannot sign in here says so in that error.
class GoogleSignIn {
 public:
  virtual ~GoogleSignIn() = default;
  using Answer = std::function<void(const std::string& json)>;
  virtual bool Available() = 0;
  virtual void Login(Answer answer) = 0;
  virtual void Logout(Answer answer) = 0;
};

class PushMessages {
 public:
  virtual ~PushMessages() = default;
  virtual std::optional<std::string> Token() = 0;
  virtual void OnMessage(std::function<void(const std::string& title, const std::string& body)> handler) = 0;
};

class PackageInstaller {
 public:
  virtual ~PackageInstaller() = default;
  // Hands a verified, downloaded package to the desktop's opener; never executes it.
  virtual Result<void> Install(const std::string& package_path) = 0;
};

}  // namespace ludo::platform
