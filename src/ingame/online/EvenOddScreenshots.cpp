// `ludo --screenshot FILE --play computer --players 4 --dialog EvenOddPanel`: the even-odd panel
// over a running table as in the player's own turn, 3 uses left and "even" asked for, with the
// auto-roll switch beside it.
#include "base/Log.h"
#include "ingame/GameScene.h"
#include "platform/AppExtensions.h"

namespace ludo::ingame {
namespace {

const app::ScreenshotHookRegistration kEvenOdd{"EvenOddPanel", [](app::AppContext& app) {
  GameScene* scene = CurrentGameScene();
  if (scene == nullptr || !app.advance) {
    log::Warn("screenshot: no game is running for 'EvenOddPanel' (start one with --play)");
    return;
  }
  TablePresentation& show = scene->Presentation();
  show.SetEvenOddPanelActive(true);
  show.SetEvenOddCount(3);
  show.SetEvenOddTogglesInteractable(true);
  show.EvenOdd().ToggleEven().SetIsOnWithoutNotify(true);
  show.SetAutoRollToggleActive(true);
  app.advance(0.3);
  log::Info("screenshot: the even-odd panel says \"{}\"", show.EvenOdd().TxtEvenOddStatus().Value());
}};

}  // namespace
}  // namespace ludo::ingame
