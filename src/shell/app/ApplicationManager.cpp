/*
 * Turns the main loop's scene and pause signals into application events and forwards device,
 * sharing and toast requests to the platform, the hooks and the dialogs. The constructor
 * subscribes to both signals, and the private handlers filter them before raising the static
 * events. The interface factor comes from PreferenceManager and is kept here, with 0 meaning none
 * is known yet. Missing backends or hooks mostly lead to a fallback value, a log line or no
 * action. PreferenceManager should be attached before construction, because the app type is stored
 * there.
 */
#include "shell/app/ApplicationManager.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/Version.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

}  // namespace

// pictures_ and chat_ read hooks_, not the moved-from parameter, so hooks_ must stay declared
// before them in the class.
ApplicationManager::ApplicationManager(engine::MainLoop& loop, platform::Platform& platform,
                                       ApplicationHooks hooks)
    : loop_(loop),
      platform_(platform),
      hooks_(std::move(hooks)),
      pictures_(PictureCache(hooks_.cache_folder / "Resources" / "Cache"), hooks_.fetch_picture),
      chat_(hooks_.cache_folder / "ChatData"),
      vibration_(platform.haptics.get()),
      invoker_(loop.scheduler(), this) {
  SetInstance();
  _IsOfflineMode = false;  // every run starts online; offline play is chosen again each time
  listblockedNames = {"chor", "fake", "vemba"};
  PreferenceManager::SetAppType(hooks_.app_type);
  // Lobby chat belongs to one run: what was said there last time is gone at start.
  chat_.ClearLobbyChatData();
  // Appending an empty component leaves a trailing separator, so a file name can be added to the
  // path as text.
  CachePath = pictures_.Cache().Folder() / "";
  scene_listener_ = loop_.scenes().OnSceneChanged.Subscribe(
      [this](const std::string&, const std::string& scene) { OnSceneLoaded(scene); });
  pause_listener_ = loop_.input().OnApplicationPause.Subscribe([this](bool paused) { OnPause(paused); });
}

ApplicationManager::~ApplicationManager() {
  // Both callbacks capture this, so they are dropped before any member they use is destroyed.
  scene_listener_.Reset();
  pause_listener_.Reset();
}

// ---- mode and events ----

void ApplicationManager::SetOfflineMode(bool value) {
  // The flag changes before the hook runs, so a hook that asks IsOfflineMode() sees the new mode.
  _IsOfflineMode = value;
  if (hooks_.set_connection_offline) hooks_.set_connection_offline(value);
}

void ApplicationManager::OnSceneLoaded(const std::string& scene) {
  if (scene == "_Splash") return;
  // Only an unset factor is read from the preferences; later scenes reuse the one in memory, which
  // OnScaleRatioReceived replaces.
  if (scaleFactor_ == 0) scaleFactor_ = PreferenceManager::GetScaleRatio();
  RaiseSceneChanged();
}

void ApplicationManager::OnScaleRatioReceived() {
  scaleFactor_ = PreferenceManager::GetScaleRatio();
  RaiseSceneChanged();
}

// A factor of 0 never reaches listeners, so layouts are not scaled to nothing before a value is
// known.
void ApplicationManager::RaiseSceneChanged() {
  if (scaleFactor_ != 0) OnSceneChanged.Invoke(scaleFactor_);
}

void ApplicationManager::OnPause(bool paused) {
  if (paused || _IsOfflineMode) return;
  OnApplicationForground.Invoke();
}

// ---- device and app ----

bool ApplicationManager::GetInternetStatus() const {
  // Without a device backend the app counts as connected.
  return platform_.device == nullptr || platform_.device->InternetReachable();
}

std::string ApplicationManager::GetDeviceId() {
  // The optional tells "not asked yet" from an empty id, so even an empty answer is asked for only
  // once.
  if (!device_id_) device_id_ = platform_.device ? platform_.device->Info().device_id : std::string();
  return *device_id_;
}

std::string ApplicationManager::GetDeviceType() {
  return platform_.device ? platform_.device->Info().os : "unknown";
}

std::string ApplicationManager::GetAppVersion(bool with_label) const {
  const std::string version = hooks_.app_version.empty() ? std::string(kVersion) : hooks_.app_version;
  return with_label ? "Version " + version : version;
}

void ApplicationManager::Vibrate() { vibration_.Vibrate(); }

bool ApplicationManager::LikeApp() {
  auto contact = PreferenceManager::GetContactUsData();
  // A failed read and a contact record without a Facebook page both end as empty text, hence
  // false.
  const std::string page = contact ? std::string(contact->Facebook.value_or("")) : std::string();
  if (page.empty() || platform_.browser == nullptr) return false;
  if (auto opened = platform_.browser->OpenUrl(page); !opened) {
    log::Warn("cannot open the social page: {}", opened.error().message);
    return false;
  }
  return true;
}

void ApplicationManager::Logout() {
  // Only changes the scene; stored credentials and profile are cleared by
  // PreferenceManager::ResetUserProfile.
  if (hooks_.load_scene) hooks_.load_scene("_Login");
}

bool ApplicationManager::IsDeviceRooted() const {
  return platform_.device != nullptr && platform_.device->IsRooted();
}

bool ApplicationManager::HasBlockedName(std::string_view name) {
  const std::string lower = strings::ToLower(name);
  for (const auto& word : listblockedNames) {
    // Matches anywhere inside the name: "Achora" becomes "achora", which contains "chor", and is
    // refused. Empty words are skipped because they would match every name.
    if (!word.empty() && lower.find(strings::ToLower(word)) != std::string::npos) return true;
  }
  return false;
}

// ---- time ----

engine::RoutineId ApplicationManager::StopWatch(engine::Text* field, long long seconds, bool start,
                                                std::string format) {
  return shell::StopWatch(loop_.scheduler(), this, field, seconds, start, std::move(format));
}

engine::RoutineId ApplicationManager::Watch(engine::Text* field, long long seconds, bool start,
                                            std::string format) {
  return shell::Watch(loop_.scheduler(), this, field, seconds, start, std::move(format));
}

// ---- other ----

void ApplicationManager::ShowToast(const std::string& Message, bool IsAutoHide) {
  if (ApplicationDialogManager::Instance == nullptr) {
    log::Warn("toast without the dialogs: {}", Message);
    return;
  }
  ApplicationDialogManager::Instance->ShowToast(Message, IsAutoHide);
}

void ApplicationManager::ShowMarquee(const std::string& message) {
  if (Marquee) Marquee(message);
}

// The texts are captured by value, since the caller's strings may be gone when the delayed call
// runs.
void ApplicationManager::ShareScreenShot(const std::string& subject, const std::string& body,
                                         const std::string&) {
  // The frame under way may still change what is shown: the picture is taken once it is done.
  invoker_.Invoke("ShareScreenShot", 0, [this, subject, body] { Share(subject, body); });
}

// A picture that cannot be made does not stop the sharing: png stays empty and the text goes out
// alone.
void ApplicationManager::Share(const std::string& subject, const std::string& body) {
  const fs::path picture = SharedPicturePath();
  std::string png;
  if (!paths::EnsurePrivateDir(hooks_.cache_folder)) {
    log::Warn("no cache folder for the shared picture at {}", hooks_.cache_folder.string());
  } else if (!hooks_.capture_screen) {
    log::Warn("no screen to share in this run");
  } else if (auto captured = hooks_.capture_screen(picture); !captured) {
    log::Warn("the screen could not be captured: {}", captured.error().message);
  } else {
    png = picture.string();
  }
  if (platform_.share == nullptr) {
    log::Warn("nothing to share with on this device");
    return;
  }
  // The blank line appears only between two non-empty parts: "Hi" and "Join" give "Hi", an empty
  // line, then "Join", while either one alone is used unchanged.
  const std::string text = subject.empty() ? body : body.empty() ? subject : subject + "\n\n" + body;
  if (auto shared = platform_.share->Share(text, png); !shared) {
    log::Warn("sharing failed: {}", shared.error().message);
    ShowToast(Tr("dialogs.share_unavailable"));
  }
}

void ApplicationManager::UpdatePeer(bool IsLogout, double) {
  // A newer call replaces a step still waiting for its frame, so false followed at once by true
  // reports only true.
  if (presence_ != 0) invoker_.StopRoutine(presence_);
  // The hook and flag are passed as parameters, which the coroutine keeps in its own frame;
  // captures would die with this local lambda before the next frame.
  auto step = [](std::function<void(bool)> update, bool logout) -> engine::Routine {
    co_await engine::NextFrame();
    if (update) update(logout);
  };
  presence_ = invoker_.StartRoutine(step(hooks_.update_peer, IsLogout));
}

}  // namespace ludo::shell
