#pragma once
// The full-screen busy overlay with a status word ("Connecting", "Loading" ...). While a message
// is shown a dot step runs every 0.3 s; a spinner turns so the player sees the game is working.
#include <functional>
#include <string>

#include "engine/Image.h"
#include "engine/Scheduler.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::shell {

class LoaderDialogController : public DialogBase {
 public:
  static constexpr double kDotStep = 0.3;

  // `current_scene` names the loaded scene: the app logo shows only on "_Splash".
  LoaderDialogController(engine::NodePtr root, engine::Node& parent, engine::Scheduler& scheduler,
                         std::function<std::string()> current_scene);

  // One message at a time: a second Show replaces the first. An empty message shows the overlay
  // without text and without the dot step.
  void Show(const std::string& message);
  void Hide();

  // True while a loader is up anywhere in the application.
  inline static bool IsStartLoadar = false;

  engine::Text* TxtLoading;
  engine::Text* TxtLoadingDot;
  engine::Image* ImgAppLogo;
  engine::Node* Spinner;
  engine::Node* StatusPill;      // optional: the card behind the message
  engine::Node* SplashBackdrop;  // optional: covers the splash behind the logo

 protected:
  void AttachHandlers(std::vector<engine::Subscription>&) override {}

 private:
  void StepDots();

  engine::Invoker invoker_;
  std::function<std::string()> current_scene_;
  int dots_ = 0;
};

}  // namespace ludo::shell
