// `ludo --screenshot FILE --play ... --dialog NAME`: plays the game that `--play` started until it
// shows something worth a picture, tapping for the people at the phone what they are offered:
//   MovablePawns  the local player chooses a pawn (one in the yard and one on the path if it comes)
//   Stack         two or more pawns of one colour share a cell
//   WinBox        a player has brought all four pawns home
//   GameResult    the result dialog, its banner settled
#include <functional>

#include "base/Log.h"
#include "ingame/GameScene.h"
#include "platform/AppExtensions.h"

namespace ludo::ingame {
namespace {

using app::AppContext;
using table::LPlayerController;
using table::Pawn;

constexpr double kStep = 1.0 / 30.0;   // two frames between looks at the table
constexpr double kLimit = 3000;        // virtual seconds: longer than any game on the phone

// One tap for a person at the phone: the die when it waits, else the first pawn offered.
void TapForPeople(GameScene& scene) {
  for (LPlayerController* seat : scene.Controller().GetPlayers()) {
    if (seat->IsBot()) continue;
    if (seat->handIcon().IsActive() && seat->diceController().IsInteractable()) {
      seat->diceController().Node().Press();
      return;
    }
    for (Pawn* pawn : seat->Pawns()) {
      if (pawn->IsEnable()) {
        pawn->Node().Press();
        return;
      }
    }
  }
}

// Plays until `shown` holds (checked before every tap), then lets `settle` seconds pass.
void PlayUntil(AppContext& app, const char* what, const std::function<bool(GameScene&)>& shown, double settle) {
  GameScene* scene = CurrentGameScene();
  if (scene == nullptr || !app.advance) {
    log::Warn("screenshot: no game is running for '{}' (start one with --play)", what);
    return;
  }
  for (double t = 0; t < kLimit; t += kStep) {
    if (shown(*scene)) {
      app.advance(settle);
      return;
    }
    TapForPeople(*scene);
    app.advance(kStep);
  }
  log::Warn("screenshot: the game never showed '{}'", what);
}

bool AnyOffered(LPlayerController& seat, bool inYard) {
  for (const Pawn* pawn : seat.Pawns())
    if (pawn->IsEnable() && (pawn->Position() == -1) == inYard) return true;
  return false;
}

const app::ScreenshotHookRegistration kMovable{"MovablePawns", [](AppContext& app) {
  // A choice between a pawn in the yard and one on the path shows the cue in both places; any
  // choice does when the game offers none such for a long while.
  double waited = 0;
  PlayUntil(app, "MovablePawns", [&waited](GameScene& scene) {
    waited += kStep;
    LPlayerController* me = scene.Controller().GetMePlayer();
    if (me == nullptr || me->IsBot()) return false;
    const bool yard = AnyOffered(*me, true), path = AnyOffered(*me, false);
    return (yard && path) || (waited > 600 && (yard || path));
  }, 0.3);
}};

const app::ScreenshotHookRegistration kStack{"Stack", [](AppContext& app) {
  PlayUntil(app, "Stack", [](GameScene& scene) {
    for (const auto& cell : scene.Controller().View().cells) {
      if (cell->Type() == rules::CellType::WinBox) continue;
      const auto& pawns = cell->PawnList();
      for (size_t i = 0; i < pawns.size(); ++i)
        for (size_t j = i + 1; j < pawns.size(); ++j)
          if (pawns[i]->UserId() == pawns[j]->UserId()) return true;
    }
    return false;
  }, 0.3);
}};

const app::ScreenshotHookRegistration kWinBox{"WinBox", [](AppContext& app) {
  PlayUntil(app, "WinBox", [](GameScene& scene) {
    for (LPlayerController* seat : scene.Controller().GetPlayers()) {
      int home = 0;
      for (const Pawn* pawn : seat->Pawns()) home += pawn->IsWin() ? 1 : 0;
      if (home == 4) return true;
    }
    return false;
  }, 1.5);
}};

const app::ScreenshotHookRegistration kResult{"GameResult", [](AppContext& app) {
  PlayUntil(app, "GameResult", [](GameScene& scene) { return scene.Presentation().Result().IsShown(); }, 1.0);
  if (GameScene* scene = CurrentGameScene(); scene && scene->Presentation().Result().IsShown())
    log::Info("screenshot: the result says \"{}\"", scene->Presentation().Result().TextResultMsg().Value());
}};

}  // namespace
}  // namespace ludo::ingame
