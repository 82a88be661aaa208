#pragma once
// The script of a headless run: what the outside world answers (internet up or down, the device,
// the picked image, the sign-in result ...) and what the game asked of it (sounds played, pages
// opened, pictures shared ...). Tests set answers with the setters and read the records; every
// headless implementation of one platform shares one script.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/DrawList.h"
#include "engine/InputEvent.h"
#include "platform/Device.h"

namespace ludo::platform::headless {

struct AudioCall {
  enum class Kind { Load, Play, Stop, StopAll };
  Kind kind = Kind::Play;
  std::string id;
  bool loop = false;
  friend bool operator==(const AudioCall&, const AudioCall&) = default;
};

struct SharedItem {
  std::string text;
  std::string png_path;
};

class HeadlessScript {
 public:
  HeadlessScript();

  // ---- answers ----
  void SetInternet(bool up) { internet_ = up; }
  void SetDeviceInfo(DeviceInfo info) { device_ = std::move(info); }
  void SetRooted(bool rooted) { rooted_ = rooted; }
  void SetSandboxed(bool sandboxed) { sandboxed_ = sandboxed; }
  void SetHandheld(bool handheld) { device_.handheld = handheld; }
  void SetInstallerId(std::string id) { installer_id_ = std::move(id); }
  void SetVersionPlatform(VersionPlatform platform) { version_platform_ = platform; }
  // The file the player picks next, or nullopt: the player cancels.
  void SetPickedImage(std::optional<std::string> path) { picked_image_ = std::move(path); }
  void SetGoogleAvailable(bool available) { google_available_ = available; }
  // The JSON text the sign-in plug-in answers the next "Login" / "Logout" with, at once; nullopt
  // holds the answer until AnswerGoogle gives it (a plug-in still showing its account choice).
  void SetGoogleLoginAnswer(std::optional<std::string> json) { google_login_answer_ = std::move(json); }
  void SetGoogleLogoutAnswer(std::optional<std::string> json) { google_logout_answer_ = std::move(json); }
  // Answers the held operation at `index` (in the order asked) with `json`; false when none is held there.
  bool AnswerGoogle(size_t index, const std::string& json);
  void SetPushToken(std::optional<std::string> token) { push_token_ = std::move(token); }
  void SetClipboardText(std::string text) { clipboard_ = std::move(text); }
  // Makes OpenUrl / WebView::Open / Share / Install fail with this message (nullopt: succeed).
  void SetBrowserError(std::optional<std::string> message) { browser_error_ = std::move(message); }
  void SetShareError(std::optional<std::string> message) { share_error_ = std::move(message); }
  void SetInstallError(std::optional<std::string> message) { install_error_ = std::move(message); }
  // Path ShareSheet::Share reports; "<share_dir>/shared-N.png" by default.
  void SetShareDir(std::string dir) { share_dir_ = std::move(dir); }

  // ---- things the player does ----
  void QueueInput(engine::InputEvent event) { input_.push_back(std::move(event)); }
  void CloseWindow() { window_closed_ = true; }
  // The player switches to another app and back (the window reports it like input).
  void SendToBackground() { input_.push_back(engine::InputEvent{engine::InputKind::Background}); }
  void BringToForeground() { input_.push_back(engine::InputEvent{engine::InputKind::Foreground}); }
  // The player closes the in-game browser screen: the open web view reports closed once.
  void CloseWebView();
  void DeliverPush(const std::string& title, const std::string& body);

  // ---- records ----
  const std::vector<AudioCall>& AudioCalls() const { return audio_calls_; }
  void ClearAudioCalls() { audio_calls_.clear(); }
  const std::vector<int>& Vibrations() const { return vibrations_; }
  const std::vector<std::string>& OpenedUrls() const { return opened_urls_; }
  const std::vector<SharedItem>& Shared() const { return shared_; }
  const std::vector<std::string>& Installed() const { return installed_; }
  // How often the game asked to quit (a headless run records it and goes on).
  int QuitRequests() const { return quit_requests_; }
  int PickRequests() const { return pick_requests_; }
  int SignIns() const { return sign_ins_; }
  size_t HeldGoogleAnswers() const { return google_held_.size(); }
  int SignOuts() const { return sign_outs_; }
  bool WebViewOpen() const { return static_cast<bool>(web_view_closed_); }
  const std::string& WebViewTitle() const { return web_view_title_; }
  // The last list the game presented, and how many frames it presented.
  const engine::DrawList& LastFrame() const { return last_frame_; }
  int FramesPresented() const { return frames_presented_; }
  bool TextInputActive() const { return text_input_; }

 private:
  friend class HeadlessWindow;
  friend class RecordingAudio;
  friend class ScriptedHaptics;
  friend class ScriptedDevice;
  friend class ScriptedClipboard;
  friend class ScriptedBrowser;
  friend class ScriptedWebView;
  friend class ScriptedShareSheet;
  friend class ScriptedImagePicker;
  friend class ScriptedGoogleSignIn;
  friend class ScriptedPush;
  friend class ScriptedInstaller;

  bool internet_ = true;
  DeviceInfo device_;
  bool rooted_ = false;
  bool sandboxed_ = true;  // stands in for a phone: handheld, not rooted, sandboxed
  std::string installer_id_ = "headless";
  VersionPlatform version_platform_ = VersionPlatform::Android;
  std::optional<std::string> picked_image_;
  bool google_available_ = false;
  std::optional<std::string> google_login_answer_ =
      std::string(R"({"status":false,"event_name":"login","error":"Google sign-in is not configured"})");
  std::optional<std::string> google_logout_answer_ = std::string(R"({"status":true,"event_name":"logout"})");
  std::vector<std::function<void(const std::string&)>> google_held_;
  std::optional<std::string> push_token_;
  std::string clipboard_;
  std::optional<std::string> browser_error_, share_error_, install_error_;
  std::string share_dir_ = "shared";

  std::deque<engine::InputEvent> input_;
  bool window_closed_ = false;
  std::function<void()> web_view_closed_;
  std::string web_view_title_;
  std::function<void(const std::string&, const std::string&)> push_handler_;

  std::vector<AudioCall> audio_calls_;
  std::vector<std::string> playing_;
  std::vector<int> vibrations_;
  std::vector<std::string> opened_urls_;
  std::vector<SharedItem> shared_;
  std::vector<std::string> installed_;
  int pick_requests_ = 0, sign_ins_ = 0, sign_outs_ = 0, quit_requests_ = 0;
  engine::DrawList last_frame_;
  int frames_presented_ = 0;
  bool text_input_ = false;
};

}  // namespace ludo::platform::headless
