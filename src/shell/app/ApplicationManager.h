#pragma once
// The application-wide services: the online/offline mode, the foreground and scene-changed
// events, toasts and the headline bar, pictures by name or address, input checks, dates and
// clocks, the chat files, screenshots to share, the device's facts and its vibration. Made once
// by the application, kept across scene loads, reached through Instance; what it needs of the
// layers above (the connection, the HTTP client, the screen) comes in as ApplicationHooks.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/Art.h"
#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Instance.h"
#include "engine/MainLoop.h"
#include "engine/Scheduler.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/Enums.h"
#include "shell/app/BuiltInPictures.h"
#include "shell/app/ChatFiles.h"
#include "shell/app/PictureDecoder.h"
#include "shell/app/PictureLoader.h"
#include "shell/app/TimeHelpers.h"
#include "shell/app/Validators.h"
#include "shell/app/WebPictures.h"
#include "shell/audio/Vibration.h"

namespace ludo::shell {

struct ApplicationHooks {
  // The connection's own offline flag (it stops reconnecting while offline).
  std::function<void(bool offline)> set_connection_offline;
  // Loads a scene by name.
  std::function<bool(const std::string& scene)> load_scene;
  // The remote procedure layer's presence step.
  std::function<void(bool IsLogout)> update_peer;
  // Writes the whole screen as it is now into a PNG file.
  std::function<Result<void>(const std::filesystem::path& png)> capture_screen;
  // Downloads pictures (the network layer's HTTP client).
  PictureFetch fetch_picture;
  // The temporary cache folder: pictures, chat files and shared screenshots live below it.
  std::filesystem::path cache_folder;
  std::string app_version;
  records::AppType app_type = records::AppType::NORMAL;
};

class ApplicationManager : public engine::SingleInstance<ApplicationManager> {
 public:
  // Words a display name may not contain.
  inline static std::vector<std::string> listblockedNames;
  inline static bool _IsOfflineMode = false;
  // Raised when the app comes back to the foreground, unless offline.
  inline static engine::Event<> OnApplicationForground;
  // Raised with the interface factor when a scene other than "_Splash" opens and when the server
  // sends a factor, only while the factor is not 0.
  inline static engine::Event<float> OnSceneChanged;
  // "<cache folder>/Resources/Cache/": the downloaded pictures.
  inline static std::filesystem::path CachePath;

  ApplicationManager(engine::MainLoop& loop, platform::Platform& platform, ApplicationHooks hooks);
  ~ApplicationManager();

  // ---- mode and events ----
  static bool IsOfflineMode() { return _IsOfflineMode; }
  void SetOfflineMode(bool value);
  // Clears the flag without telling the connection.
  static void SetOnlineMode() { _IsOfflineMode = false; }
  // The server's factor arrived with the version check (already in the preferences).
  void OnScaleRatioReceived();
  float scaleFactor() const { return scaleFactor_; }

  // ---- device and app ----
  bool GetInternetStatus() const;
  std::string GetDeviceId();
  std::string GetDeviceType();
  // "Version 0.1.0" (without "Version " when `with_label` is false).
  std::string GetAppVersion(bool with_label = true) const;
  static std::string GetRupeeSymbol() { return "\u20B9"; }
  void Vibrate();
  // Opens the game's social page from the contact data; false when there is none to open.
  bool LikeApp();
  void Logout();
  bool IsDeviceRooted() const;

  // ---- input checks ----
  static bool IsValidEmail(std::string_view text) { return Validators::IsValidEmail(text); }
  static bool IsValidPassword(std::string_view text) { return Validators::IsValidPassword(text); }
  static bool IsValidUpi(std::string_view text) { return Validators::IsValidUpi(text); }
  static std::string RemoveDigits(std::string_view text) { return Validators::RemoveDigits(text); }
  // Whether a display name contains one of listblockedNames (any case).
  static bool HasBlockedName(std::string_view name);

  // ---- pictures ----
  void GetImageFromURL(const std::string& path, engine::Image* image, std::function<void()> on_done) {
    pictures_.GetImageFromURL(path, image, std::move(on_done));
  }
  void GetImageFromURL(const std::string& path, engine::Image* image) {
    pictures_.GetImageFromURL(path, image);
  }
  void DeleteCache() { pictures_.DeleteCache(); }
  PictureLoader& Pictures() { return pictures_; }
  static Result<art::Bitmap> ScaleTexture(const art::Bitmap& texture) { return shell::ScaleTexture(texture); }
  // A picture made in the game as a resource path an Image shows.
  static std::string GetSpriteFromTexture(art::Bitmap texture) {
    return WebPictures::RegisterBitmap(std::move(texture));
  }

  // ---- time ----
  static Result<std::tm> UtcToLocalTimeZone(std::string_view text) { return shell::UtcToLocalTimeZone(text); }
  static Result<double> TotalSecondsFromParticularDate(std::string_view text) {
    return shell::TotalSecondsFromParticularDate(text);
  }
  engine::RoutineId StopWatch(engine::Text* field, long long seconds, bool start, std::string format);
  engine::RoutineId Watch(engine::Text* field, long long seconds, bool start, std::string format);

  // ---- chat files ----
  const ChatFiles& Chat() const { return chat_; }
  Result<std::filesystem::path> InitChatDirecotry(std::string_view name) const {
    return chat_.InitChatDirecotry(name);
  }
  void ClearLobbyChatData() const { chat_.ClearLobbyChatData(); }
  void ClearClubChatData(const std::vector<std::string>& names) const { chat_.ClearClubChatData(names); }

  // ---- other ----
  void ShowToast(const std::string& Message, bool IsAutoHide = true);
  // The headline bar of the lobby, set while it is shown.
  std::function<void(const std::string&)> Marquee;
  void ShowMarquee(const std::string& message);
  // At the end of this frame: the screen as "shared img.png" in the cache folder, then the share
  // sheet with it and the texts (`url` is not used).
  void ShareScreenShot(const std::string& subject, const std::string& body, const std::string& url = "");
  std::filesystem::path SharedPicturePath() const { return hooks_.cache_folder / "shared img.png"; }
  void UpdatePeer(bool IsLogout, double delayTime = 0);

 private:
  void OnSceneLoaded(const std::string& scene);
  void RaiseSceneChanged();
  void OnPause(bool paused);
  void Share(const std::string& subject, const std::string& body);

  engine::MainLoop& loop_;
  platform::Platform& platform_;
  ApplicationHooks hooks_;
  PictureLoader pictures_;
  ChatFiles chat_;
  Vibration vibration_;
  engine::Invoker invoker_;
  float scaleFactor_ = 0;
  std::optional<std::string> device_id_;
  engine::RoutineId presence_ = 0;
  engine::Subscription scene_listener_;
  engine::Subscription pause_listener_;
};

}  // namespace ludo::shell
