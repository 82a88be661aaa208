#pragma once
// The application-wide overlays: loader, data loader, information, confirmation, exit and update
// dialogs, and the toast. Created once when the game starts, kept across scene loads under the
// persistent modal layer, reached through Instance.
#include <functional>
#include <memory>
#include <string>

#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "engine/Instance.h"
#include "shell/dialogs/ApplicationUpdateDialogController.h"
#include "shell/dialogs/ConfirmationDialogController.h"
#include "shell/dialogs/DataLoaderDialogController.h"
#include "shell/dialogs/ExitGameDialogController.h"
#include "shell/dialogs/InfoDialogController.h"
#include "shell/dialogs/LoaderDialogController.h"
#include "shell/dialogs/ToastController.h"

namespace ludo::shell {

struct DialogServices {
  std::function<void()> quit;                           // the exit dialog's confirm
  std::function<void(const std::string&)> open_url;     // the update dialog's button
  DeviceFamily device = DeviceFamily::Desktop;
};

class ApplicationDialogManager : public engine::SingleInstance<ApplicationDialogManager> {
 public:
  // Loads the dialog layouts ("dialogs/..." of `layouts`); a missing layout or part throws, so a
  // broken build never starts without its dialogs. Also sets the tweens of AnimationController.
  ApplicationDialogManager(engine::MainLoop& loop, const engine::LayoutLoader& layouts, DialogServices services);
  ~ApplicationDialogManager();

  void ShowLoader(const std::string& Message);
  void HideLoader();
  void ShowDataLoader();
  void HideDataLoader();
  void ShowInfoDialog(const std::string& DialogTital, const std::string& Message, const std::string& ButtonAction,
                      std::function<void()> OnClickActionButton, const std::string& Icon = "");
  void HideInfoDialog();
  void ShowConfirmationDialog(const std::string& DialogTitle, const std::string& Message,
                              const std::string& BtnConfirmName, const std::string& BtnCancelName,
                              std::function<void()> OnConfirmClick, std::function<void()> OnCancelClick,
                              TextAlignment alignment = {});
  void HideConfirmationDialog();
  void ShowExitGameDialog();
  void HideExitGameDialog();
  void ShowUpdateDialog(const UpdateOffer& UpdateModel, std::function<void()> OnCancelUpdate);
  void ShowToast(const std::string& Message, bool IsAutoHide = true);

  // The layout files, relative to the layouts folder.
  static constexpr const char* kLoaderLayout = "dialogs/LoaderDialog";
  static constexpr const char* kDataLoaderLayout = "dialogs/DataLoaderDialog";
  static constexpr const char* kInfoLayout = "dialogs/InfoDialog";
  static constexpr const char* kConfirmationLayout = "dialogs/ConfirmationDialog";
  static constexpr const char* kExitLayout = "dialogs/ExitGameDialog";
  static constexpr const char* kUpdateLayout = "dialogs/ApplicationUpdateDialog";
  static constexpr const char* kToastLayout = "dialogs/Toast";

  std::unique_ptr<LoaderDialogController> LoaderDialog;
  std::unique_ptr<InfoDialogController> InfoDialog;
  std::unique_ptr<ConfirmationDialogController> ConfirmationDialog;
  std::unique_ptr<ExitGameDialogController> ExitGameDialog;
  std::unique_ptr<ApplicationUpdateDialogController> ApplicationUpdateDialog;
  std::unique_ptr<DataLoaderDialogController> DataLoaderDialog;
  std::unique_ptr<ToastController> Toast;

 private:
  // The back key: outside the game scene it asks whether to leave.
  bool OnBack();

  engine::MainLoop& loop_;
  engine::NodePtr toast_root_;
  engine::HandlerId back_handler_;
};

}  // namespace ludo::shell
