#include "app/SplashScreen.h"

#include <stdexcept>

#include "app/GameStartupWorld.h"
#include "app/OnlineServices.h"
#include "app/SplashController.h"

#include "base/Version.h"
#include "engine/Binder.h"
#include "engine/LayoutLoader.h"
#include "shell/localization/Tr.h"

namespace ludo::app {

SplashScreen::SplashScreen(engine::Scene& scene, AppContext& app) {
  if (app.layouts == nullptr || app.main_loop == nullptr) throw std::logic_error("the splash needs layouts and a main loop");
  auto root = app.layouts->Load("splash");
  if (!root) throw std::runtime_error("cannot load the splash layout: " + root.error().message);
  engine::Node& node = *scene.Root(engine::Layer::Screen).AddChild(std::move(root.value()));

  engine::Binder bind(node, "splash");
  logo_ = bind.Bind<engine::Image>("Logo");
  loading_fill_ = bind.Bind<engine::Image>("LoadingFill");
  txt_version_ = bind.Bind<engine::Text>("TxtVersion");
  txt_status_ = bind.Bind<engine::Text>("TxtStatus");

  shell::SetTr(*txt_version_, "splash.version", kVersion);

  engine::Tweens& tweens = app.main_loop->tweens();
  // The logo drops in with a bounce, then breathes gently.
  logo_->SetScale(0.6f);
  engine::Image* logo = logo_;
  tweens.Scale(*logo_, 1.0f, 0.6).SetEase(engine::Ease::OutBack).SetTarget(logo_).OnComplete([&tweens, logo] {
    tweens.Scale(*logo, 1.03f, 1.2).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo).SetTarget(logo);
  });
  loading_fill_->SetFillAmount(0);
  tweens.FillAmount(*loading_fill_, 1.0f, kLoadingSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetTarget(loading_fill_);
}

void RegisterSplashScene(OnlineServices* online) {
  RegisterSceneBuilder(kSplashScene, [online](engine::Scene& scene, AppContext& app) {
    scene.Make<SplashScreen>(scene, app);
    // Start-up checks and connects the game server; a game on the phone and a screenshot run
    // have none. Objects go newest first, so the controller goes before its world.
    if (online != nullptr && !online->Manager().IsOfflineMode()) {
      auto& world = scene.Make<GameStartupWorld>(scene, app, *online);
      scene.Make<SplashController>(world, kVersion).InitDialog();
    }
  });
}

}  // namespace ludo::app
