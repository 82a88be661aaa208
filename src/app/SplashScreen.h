#pragma once
// The "_Splash" scene: the brand logo on the deep gradient, the version, and a loading bar that
// fills while start-up runs.
#include "engine/Image.h"
#include "engine/MainLoop.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "platform/AppExtensions.h"

namespace ludo::app {

inline constexpr const char* kSplashScene = "_Splash";

class SplashScreen {
 public:
  // Loads layouts/splash into the scene's screen layer and starts its animations.
  SplashScreen(engine::Scene& scene, AppContext& app);

  engine::Image& LoadingFill() { return *loading_fill_; }
  engine::Text& Version() { return *txt_version_; }

  // How long one pass of the loading bar takes.
  static constexpr double kLoadingSeconds = 2.4;

 private:
  engine::Image* logo_ = nullptr;
  engine::Image* loading_fill_ = nullptr;
  engine::Text* txt_version_ = nullptr;
  engine::Text* txt_status_ = nullptr;
};

class OnlineServices;

// Registers "_Splash" with the app's scene builders; `online` (null: none) is what start-up
// checks and connects.
void RegisterSplashScene(OnlineServices* online);

}  // namespace ludo::app
