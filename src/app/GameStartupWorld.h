#pragma once
// Start-up's world in the running game: the connection manager and the remote procedure layer,
// the common dialogs, the preferences, the scene manager, the device and the desktop's services,
// and the self-update dialog, made on the splash scene the first time it is needed.
#include <chrono>
#include <memory>

#include "app/ConnectionWiring.h"
#include "app/SplashController.h"
#include "network/UpdatePackageSource.h"
#include "platform/AppExtensions.h"
#include "shell/dialogs/DialogAutoUpdateController.h"

namespace ludo::engine {
class Scene;
}

namespace ludo::app {

class OnlineServices;

class GameStartupWorld final : public StartupWorld {
 public:
  GameStartupWorld(engine::Scene& scene, AppContext& app, OnlineServices& online);
  ~GameStartupWorld() override;

  bool HasInternet() override;
  platform::VersionPlatform Platform() override;
  std::string InstallerId() override;
  void CheckMaintenance(std::function<void(const std::optional<network::MaintenanceUpdateModel>&)> answered,
                        std::function<void(const std::string& error)> failed) override;
  void Connect(std::function<void()> connected,
               std::function<void(const std::string& error)> failed) override;
  std::optional<records::LoginReqModel> StoredCredentials() override;
  void RequestContactData() override;
  void Login(const records::LoginReqModel& credentials, std::function<void()> logged_in,
             std::function<void()> refused) override;
  void SignOutGoogle() override;
  void ShowLoader(const std::string& status) override;
  void HideConfirmation() override;
  void ShowInfo(const std::string& title, const std::string& message, const std::string& button,
                std::function<void()> on_button) override;
  void ShowToast(const std::string& text) override;
  void OpenSelfUpdate(const network::UpdateModel& update) override;
  void OpenStorePage(const std::string& url) override;
  void Quit() override;
  void LoadScene(const std::string& name) override;

  // The self-update dialog once it was opened (null before).
  shell::DialogAutoUpdateController* DialogAutoUpdate() { return dialog_auto_update_.get(); }

 private:
  engine::Scene& scene_;
  AppContext& app_;
  OnlineServices& online_;
  DialogConnectionUi ui_;
  PreferencesRpcStore store_;
  network::UpdatePackageSource packages_;
  std::unique_ptr<shell::DialogAutoUpdateController> dialog_auto_update_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::app
