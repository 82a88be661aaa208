// `ludo --screenshot FILE --play computer --players 2 --dialog PrivateRoom`: the private room's
// dialog over a running table, as its creator sees it while friends are on their way.
#include "base/Log.h"
#include "ingame/GameScene.h"
#include "platform/AppExtensions.h"

namespace ludo::ingame {
namespace {

const app::ScreenshotHookRegistration kPrivateRoom{"PrivateRoom", [](app::AppContext& app) {
  GameScene* scene = CurrentGameScene();
  if (scene == nullptr || !app.advance) {
    log::Warn("screenshot: no game is running for 'PrivateRoom' (start one with --play)");
    return;
  }
  scene->Presentation().ShowPrivateRoom(600, "4071936285", [] {});
  app.advance(3.2);  // the countdown has ticked a few times
}};

}  // namespace
}  // namespace ludo::ingame
