/*
 * Puts the busy overlay up and takes it down. Show sets the words and the logo, then starts two
 * things that run on by themselves: the dot step on the scheduler and an endless spinner turn in
 * the shared tweens. Hide stops both before the node is deactivated. Show may follow another Show
 * without a Hide between them.
 */
#include "shell/dialogs/LoaderDialogController.h"

#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {
namespace {
constexpr const char* kDotStepName = "LoaderDots";
constexpr double kSpinnerTurn = 1.2;  // seconds per turn of the spinner
}  // namespace

LoaderDialogController::LoaderDialogController(engine::NodePtr root, engine::Node& parent,
                                               engine::Scheduler& scheduler,
                                               std::function<std::string()> current_scene)
    : DialogBase(std::move(root), parent),
      TxtLoading(Bind().Bind<engine::Text>("TxtLoading")),
      TxtLoadingDot(Bind().Bind<engine::Text>("TxtLoadingDot")),
      ImgAppLogo(Bind().Bind<engine::Image>("ImgAppLogo")),
      Spinner(Bind().Bind<engine::Node>("Spinner")),
      StatusPill(Bind().TryBind<engine::Node>("StatusPill")),
      SplashBackdrop(Bind().TryBind<engine::Node>("SplashBackdrop")),
      invoker_(scheduler, this),
      current_scene_(std::move(current_scene)) {}

void LoaderDialogController::Show(const std::string& message) {
  Activate();
  IsStartLoadar = true;
  const bool on_splash = current_scene_ && current_scene_() == "_Splash";
  ImgAppLogo->SetActive(on_splash);
  if (SplashBackdrop != nullptr) SplashBackdrop->SetActive(on_splash);
  TxtLoading->SetText(message);
  TxtLoading->SetActive(!message.empty());
  if (StatusPill != nullptr) StatusPill->SetActive(!message.empty());
  TxtLoadingDot->SetActive(false);

  // A second Show would otherwise leave the previous step running, even when its own message is
  // empty.
  invoker_.CancelInvoke(kDotStepName);
  dots_ = 0;
  TxtLoadingDot->SetText("");
  if (!message.empty()) invoker_.InvokeRepeating(kDotStepName, kDotStep, kDotStep, [this] { StepDots(); });

  // A spinner that is already turning is left alone, so a new message does not make it jump back
  // to 0. Without tweens it stands still.
  if (engine::Tweens* tweens = AnimationController::Tweens(); tweens && !tweens->IsTweening(Spinner)) {
    Spinner->SetRotation(0);
    tweens->Rotate(*Spinner, 360, kSpinnerTurn).SetEase(engine::Ease::Linear).SetLoops(-1);
  }
}

void LoaderDialogController::Hide() {
  invoker_.CancelInvoke(kDotStepName);
  if (engine::Tweens* tweens = AnimationController::Tweens()) tweens->Kill(Spinner);
  IsStartLoadar = false;
  Deactivate();
}

void LoaderDialogController::StepDots() {
  // Runs 1, 2, 3, 1: from 3, 3 % 3 + 1 is 1 again.
  dots_ = dots_ % 3 + 1;
  TxtLoadingDot->SetText(std::string(static_cast<size_t>(dots_), '.'));
}

}  // namespace ludo::shell
