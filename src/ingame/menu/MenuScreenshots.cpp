// `ludo --screenshot FILE --play ... --dialog NAME` for the table's menu:
//   GameMenu      the menu, opened from the menu button once the first turn is shown
//   RemovePlayer  the remove-player dialog of a game passed round the phone
#include "base/Log.h"
#include "ingame/GameScene.h"
#include "platform/AppExtensions.h"

namespace ludo::ingame {
namespace {

constexpr double kStep = 1.0 / 30.0;
constexpr double kLimit = 30;  // virtual seconds: the first turn comes within a few

// Runs the game until its menu button shows, then presses it; false when it never does.
bool OpenMenu(app::AppContext& app, const char* what) {
  GameScene* scene = CurrentGameScene();
  if (scene == nullptr || !app.advance) {
    log::Warn("screenshot: no game is running for '{}' (start one with --play)", what);
    return false;
  }
  engine::Button* menu = scene->Controller().View().BtnMenu;
  for (double t = 0; menu != nullptr && t < kLimit; t += kStep) {
    if (menu->ActiveInHierarchy()) {
      menu->Press();
      app.advance(0.5);
      return true;
    }
    app.advance(kStep);
  }
  log::Warn("screenshot: the table never showed its menu button for '{}'", what);
  return false;
}

const app::ScreenshotHookRegistration kGameMenu{"GameMenu", [](app::AppContext& app) { OpenMenu(app, "GameMenu"); }};

const app::ScreenshotHookRegistration kRemovePlayer{"RemovePlayer", [](app::AppContext& app) {
  if (!OpenMenu(app, "RemovePlayer")) return;
  engine::Button& remove = CurrentGameScene()->Presentation().GameMenu().BtnRemovePlayer();
  if (!remove.ActiveInHierarchy()) {
    log::Warn("screenshot: only a game passed round the phone has '{}' (--play local)", "RemovePlayer");
    return;
  }
  remove.Press();
  app.advance(0.5);
}};

}  // namespace
}  // namespace ludo::ingame
