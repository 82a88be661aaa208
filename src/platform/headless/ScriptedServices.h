/*
 * Declares platform services that keep no state of their own: each holds a shared pointer to a
 * HeadlessScript, reads its answers there and writes its records there. The script names them as
 * friends, which gives them its private fields. Values are read at call time, so a setter used
 * between two calls changes what the next one returns. The pointer is used unchecked and must not
 * be null.
 */
#pragma once
// The rest of the outside world, answered from the script.
#include <memory>

#include "platform/Device.h"
#include "platform_headless/HeadlessScript.h"

namespace ludo::platform::headless {

// The answers are independent of each other: SetRooted(true) leaves IsSandboxed and the handheld
// flag as they were.
class ScriptedDevice : public Device {
 public:
  explicit ScriptedDevice(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  DeviceInfo Info() override { return s_->device_; }
  bool IsRooted() override { return s_->rooted_; }
  bool IsSandboxed() override { return s_->sandboxed_; }
  bool InternetReachable() override { return s_->internet_; }
  std::string InstallerId() override { return s_->installer_id_; }
  VersionPlatform ForVersionChecks() override { return s_->version_platform_; }

 private:
  std::shared_ptr<HeadlessScript> s_;
};

// The text lives in the script, so a change made through SetClipboardText or by a share is seen
// here too.
class ScriptedClipboard : public Clipboard {
 public:
  explicit ScriptedClipboard(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  void SetText(const std::string& text) override { s_->clipboard_ = text; }
  std::string GetText() override { return s_->clipboard_; }

 private:
  std::shared_ptr<HeadlessScript> s_;
};

// Shares its error and its list of opened addresses with ScriptedWebView, so one SetBrowserError
// makes both fail.
class ScriptedBrowser : public Browser {
 public:
  explicit ScriptedBrowser(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  Result<void> OpenUrl(const std::string& url) override;

 private:
  std::shared_ptr<HeadlessScript> s_;
};

class ScriptedWebView : public WebView {
 public:
  explicit ScriptedWebView(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  // A page opened over an open one replaces it; the first one's close report is dropped.
  Result<void> Open(const std::string& url, const std::string& title, std::function<void()> on_closed) override;
  // The close callback has run by the time this returns; with no page open, only the title is
  // cleared.
  void Close() override { s_->CloseWebView(); }

 private:
  std::shared_ptr<HeadlessScript> s_;
};

class ScriptedShareSheet : public ShareSheet {
 public:
  explicit ScriptedShareSheet(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  Result<std::string> Share(const std::string& text, const std::string& png_path) override;

 private:
  std::shared_ptr<HeadlessScript> s_;
};

// The picked path is not used up: each pick gets the same answer until SetPickedImage changes it.
class ScriptedImagePicker : public ImagePicker {
 public:
  explicit ScriptedImagePicker(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  void Pick(std::function<void(std::optional<std::string>)> done) override;

 private:
  std::shared_ptr<HeadlessScript> s_;
};

class ScriptedGoogleSignIn : public GoogleSignIn {
 public:
  explicit ScriptedGoogleSignIn(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  // Affects Login but not Logout, which answers either way.
  bool Available() override { return s_->google_available_; }
  void Login(Answer answer) override;
  void Logout(Answer answer) override;

 private:
  std::shared_ptr<HeadlessScript> s_;
};

class ScriptedPush : public PushMessages {
 public:
  explicit ScriptedPush(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  std::optional<std::string> Token() override { return s_->push_token_; }
  void OnMessage(std::function<void(const std::string&, const std::string&)> handler) override {
    // A new handler replaces the previous one; with an empty one, DeliverPush does nothing.
    s_->push_handler_ = std::move(handler);
  }

 private:
  std::shared_ptr<HeadlessScript> s_;
};

// Records the package path without opening the file.
class ScriptedInstaller : public PackageInstaller {
 public:
  explicit ScriptedInstaller(std::shared_ptr<HeadlessScript> s) : s_(std::move(s)) {}
  Result<void> Install(const std::string& package_path) override;

 private:
  std::shared_ptr<HeadlessScript> s_;
};

}  // namespace ludo::platform::headless
