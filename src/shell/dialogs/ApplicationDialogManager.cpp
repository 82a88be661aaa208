/*
 * Builds the application's shared dialogs once, over the persistent modal layer, and forwards show
 * and hide requests to them. Layouts are loaded in the constructor, so the later calls work on
 * controllers that already exist. The toast is set up differently: its nodes sit on a layer of
 * their own and belong to this class, while its controller works on a node inside them. The main
 * loop is kept by reference and used again in the destructor, so it has to outlive the manager.
 */
#include "shell/dialogs/ApplicationDialogManager.h"

#include <stdexcept>

#include "art/dialogs/DialogRecipes.h"
#include "engine/Binder.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {
namespace {

engine::NodePtr LoadLayout(const engine::LayoutLoader& layouts, const char* name) {
  auto root = layouts.Load(name);
  // A layout that cannot be loaded ends construction with an exception naming it, so no controller
  // is built around an empty root.
  if (!root) throw std::runtime_error("dialog layout " + std::string(name) + ": " + root.error().message);
  return std::move(root).value();
}

}  // namespace

ApplicationDialogManager::ApplicationDialogManager(engine::MainLoop& loop, const engine::LayoutLoader& layouts,
                                                   DialogServices services)
    : loop_(loop) {
  SetInstance();
  art::dialogs::RegisterDialogRecipes();
  // The recipes and the tweens are in place before the first layout is loaded below.
  AnimationController::UseTweens(&loop.tweens());

  engine::SceneManager& scenes = loop.scenes();
  engine::Node& modal = scenes.Persistent(engine::Layer::Modal);
  // Asks for the name at each call and does not store it, so the loader dialog sees the scene
  // current at that moment. It refers to the scene manager, which must still exist when it is
  // called.
  auto current_scene = [&scenes] { return scenes.CurrentName(); };

  LoaderDialog = std::make_unique<LoaderDialogController>(LoadLayout(layouts, kLoaderLayout), modal,
                                                          loop.scheduler(), current_scene);
  InfoDialog = std::make_unique<InfoDialogController>(LoadLayout(layouts, kInfoLayout), modal);
  ConfirmationDialog = std::make_unique<ConfirmationDialogController>(LoadLayout(layouts, kConfirmationLayout), modal);
  ExitGameDialog = std::make_unique<ExitGameDialogController>(LoadLayout(layouts, kExitLayout), modal,
                                                              std::move(services.quit));
  ApplicationUpdateDialog = std::make_unique<ApplicationUpdateDialogController>(
      LoadLayout(layouts, kUpdateLayout), modal, services.device, std::move(services.open_url));
  DataLoaderDialog = std::make_unique<DataLoaderDialogController>(LoadLayout(layouts, kDataLoaderLayout), modal);

  toast_root_ = LoadLayout(layouts, kToastLayout);
  // The root is also kept in toast_root_, because the destructor has to detach it from a layer
  // that lives on.
  scenes.Persistent(engine::Layer::Toast).AddChild(toast_root_);
  engine::Node* goToast = engine::Binder(*toast_root_).Bind<engine::Node>("goToast");
  Toast = std::make_unique<ToastController>(*goToast);

  // The handler captures this object, so the returned handle is kept for removal in the
  // destructor.
  back_handler_ = loop.input().PushBackHandler([this] { return OnBack(); });
}

ApplicationDialogManager::~ApplicationDialogManager() {
  // Comes first, so that a back press cannot reach a manager that is being taken apart.
  loop_.input().RemoveBackHandler(back_handler_);
  // The controller refers to a node under toast_root_, so it goes before that root is detached.
  Toast.reset();
  toast_root_->Detach();
  // Clears the shared pointer only if it still holds this loop's tweens; a set installed since by
  // someone else stays in use.
  if (AnimationController::Tweens() == &loop_.tweens()) AnimationController::UseTweens(nullptr);
}

bool ApplicationDialogManager::OnBack() {
  // During this scene the exit question is left alone and the press is returned as false; in other
  // scenes it toggles the question and returns true.
  if (loop_.scenes().CurrentName() == "_Game") return false;
  // A second press while the question is up takes it away again.
  if (ExitGameDialog->IsShown()) {
    ExitGameDialog->Hide();
  } else {
    ShowExitGameDialog();
  }
  return true;
}

void ApplicationDialogManager::ShowLoader(const std::string& Message) { LoaderDialog->Show(Message); }
void ApplicationDialogManager::HideLoader() { LoaderDialog->Hide(); }
void ApplicationDialogManager::ShowDataLoader() { DataLoaderDialog->Show(); }
void ApplicationDialogManager::HideDataLoader() { DataLoaderDialog->Hide(); }

void ApplicationDialogManager::ShowInfoDialog(const std::string& DialogTital, const std::string& Message,
                                              const std::string& ButtonAction,
                                              std::function<void()> OnClickActionButton, const std::string& Icon) {
  InfoDialog->Show(DialogTital, Message, ButtonAction, std::move(OnClickActionButton), Icon);
}
void ApplicationDialogManager::HideInfoDialog() { InfoDialog->Hide(); }

void ApplicationDialogManager::ShowConfirmationDialog(const std::string& DialogTitle, const std::string& Message,
                                                      const std::string& BtnConfirmName,
                                                      const std::string& BtnCancelName,
                                                      std::function<void()> OnConfirmClick,
                                                      std::function<void()> OnCancelClick, TextAlignment alignment) {
  ConfirmationDialog->Show(DialogTitle, Message, BtnConfirmName, BtnCancelName, std::move(OnConfirmClick),
                           std::move(OnCancelClick), alignment);
}
void ApplicationDialogManager::HideConfirmationDialog() { ConfirmationDialog->Hide(); }

void ApplicationDialogManager::ShowExitGameDialog() { ExitGameDialog->Show(); }
void ApplicationDialogManager::HideExitGameDialog() { ExitGameDialog->Hide(); }

void ApplicationDialogManager::ShowUpdateDialog(const UpdateOffer& UpdateModel, std::function<void()> OnCancelUpdate) {
  // Goes through InitDialog with the offer and the cancel callback; unlike the other dialogs, this
  // one has no matching hide call here.
  ApplicationUpdateDialog->InitDialog(UpdateModel, std::move(OnCancelUpdate));
}

void ApplicationDialogManager::ShowToast(const std::string& Message, bool IsAutoHide) {
  Toast->ShowToast(Message, IsAutoHide);
}

}  // namespace ludo::shell
