#pragma once
// The self-update of an installation that did not come from a store: downloads the new package
// from the game server with its progress, then asks the app to quit and hands the package to the
// system's installer. A failed download keeps the dialog up with its retry button.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/dialogs/ApplicationUpdateDialogController.h"
#include "shell/dialogs/DialogBase.h"
#include "shell/dialogs/PackageSource.h"

namespace ludo::shell {

struct AutoUpdateServices {
  PackageSource* source = nullptr;
  std::string app_version;
  // The package's place: "data/Pelmora.apk" under the app's data folder.
  std::filesystem::path package_file;
  std::function<void()> hide_loader;
  std::function<void()> quit;
  std::function<Result<void>(const std::string& package_file)> install;
};

class DialogAutoUpdateController : public DialogBase {
 public:
  static constexpr const char* kLayout = "dialogs/DialogAutoUpdate";
  static constexpr const char* kPackageName = "Pelmora.apk";

  DialogAutoUpdateController(engine::NodePtr root, engine::Node& parent, AutoUpdateServices services);
  ~DialogAutoUpdateController() override;

  // Shows the dialog for `data` and starts the download.
  void InitDialog(const UpdateOffer& data);
  void HideDialog();

  // "Complete: 50 %": the share in whole percent, halves to the even neighbour.
  static std::string ProgressText(double fraction);

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::Button* BtnUpdateNow;
  engine::Text* TxtDescription;
  engine::Text* TxtVersion;
  engine::Text* TxtProgress;
  engine::Image* Progress;

  bool Downloading() const { return downloading_; }

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void StartDownload();
  void ShowProgress(double fraction);
  void Downloaded(Result<std::uint64_t> bytes);

  AutoUpdateServices services_;
  UpdateOffer data_;
  bool downloading_ = false;
};

}  // namespace ludo::shell
