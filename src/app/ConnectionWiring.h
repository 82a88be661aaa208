#pragma once
// What the connection manager and the remote procedure layer reach in the running game: the
// common dialogs for their loader, toasts and retry dialog, and the preferences store for the
// player sent with a room join and for the answers kept between runs.
#include "engine/SceneManager.h"
#include "network/ConnectionUi.h"
#include "network/RpcController.h"

namespace ludo::app {

// Shows through the application's dialogs once they exist; before that (the first moments of
// start-up) and in runs without dialogs nothing is shown. Scenes change through `scenes`.
class DialogConnectionUi final : public network::ConnectionUi {
 public:
  explicit DialogConnectionUi(engine::SceneManager* scenes = nullptr) : scenes_(scenes) {}
  void ShowLoader(const std::string& status) override;
  void HideLoader() override;
  void ShowDataLoader() override;
  void HideDataLoader() override;
  void ShowToast(const std::string& text) override;
  void ShowInfoDialog(const std::string& title, const std::string& text, const std::string& button,
                      const std::string& icon, std::function<void()> on_button) override;
  std::string CurrentScene() override;
  void LoadScene(const std::string& name) override;
  // A refused registration signs the Google account out (fire and forget).
  void SignOutGoogle() override;

 private:
  engine::SceneManager* scenes_;
};

// The stored profile and its HUD figures; a guest's defaults while nobody has logged in.
class PreferencesPlayer final : public network::StoredPlayer {
 public:
  records::UserProfileModel Profile() override;
  records::HudDataModel Hud() override;
};

// The answers of the remote procedures kept in the preferences store.
class PreferencesRpcStore final : public network::RpcStore {
 public:
  void SetContactUsData(const records::ContactModel& contact) override;
  records::ContactModel GetContactUsData() override;
  void SetUserProfile(const records::UserProfileModel& profile) override;
  std::optional<records::UserProfileModel> FindUserProfile() override;
  void ForgetUser() override;
  std::optional<records::LoginReqModel> GetLoginCred() override;
  void SaveLoginCred(const records::LoginReqModel& credentials) override;
  void SetTableInfo(const records::TableInfoModel& table) override;
  records::AppType GetAppType() override;
  void SetBannerData(const std::string& json) override;
  void SetAdData(const std::string& json) override;
  void SetGiftList(const std::string& json) override;
  void SetScaleRatio(float ratio) override;
};

}  // namespace ludo::app
