#pragma once
// A game scene on the manual clock: the real table controllers, presentation and engine loop,
// with every sound and table event stamped with the virtual time it happened at, and a player
// that taps the die and the first offered pawn for the human seats.
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/MainLoop.h"
#include "ingame/GameScene.h"
#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "table/LocalGameSetup.h"

namespace ludo::table::testing {

struct Stamped {
  double time;
  AUDIO cue;
};

struct StampedEvent {
  double time;
  TableEvent event;
};

// The seats the computer-game settings store (the local user "U" at position 0).
inline LocalGameInput ComputerGame(int players, uint64_t seed, records::PinColor color = records::PinColor::yellow) {
  LocalGameInput input;
  input.userId = "U";
  input.seed = seed;
  input.table = ComputerGameTable(players, color);
  input.players = ComputerGameSeats(players, "U");
  return input;
}

// Pass-and-play: every seat is a person on this phone.
inline LocalGameInput PassAndPlay(int players, uint64_t seed) {
  LocalGameInput input;
  input.userId = "U";
  input.seed = seed;
  input.table = OfflineGameTable(players);
  input.players = OfflineGameSeats(players, "U", {});
  return input;
}

class TableHarness {
 public:
  explicit TableHarness(LocalGameInput input, double frame = 1.0 / 60.0)
      : loop_(clock_), run_(loop_, clock_, frame) {
    ingame::GameSceneServices services;
    services.play = [this](AUDIO cue) { sounds.push_back({clock_.Now(), cue}); };
    services.readGame = [input] { return std::optional<LocalGameInput>(input); };
    services.loadLobby = [this] { ++lobbyLoads; };
    ingame::RegisterGameScene(loop_, services);
    (void)loop_.scenes().LoadScene("_Game");
    loop_.scenes().ProcessPending();
    scene_ = ingame::CurrentGameScene();
    scene_->Controller().SetObserver([this](const TableEvent& e) { events.push_back({clock_.Now(), e}); });
  }

  LGameController& Controller() { return scene_->Controller(); }
  ingame::TablePresentation& Presentation() { return scene_->Presentation(); }
  engine::FrameStepper& Run() { return run_; }
  engine::MainLoop& Loop() { return loop_; }
  double Now() const { return clock_.Now(); }

  // One frame, after tapping for the human seats what they are offered.
  void PlayHumans() {
    for (LPlayerController* seat : Controller().GetPlayers()) {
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

  // Plays until the result dialog opens (or `limit` virtual seconds pass).
  bool PlayToResult(double limit = 4000) {
    return run_.RunUntil(
        [this] {
          PlayHumans();
          return Presentation().Result().IsShown();
        },
        limit, true);
  }

  std::vector<Stamped> sounds;
  std::vector<StampedEvent> events;
  int lobbyLoads = 0;

 private:
  engine::ManualClock clock_;
  engine::MainLoop loop_;
  engine::FrameStepper run_;
  ingame::GameScene* scene_ = nullptr;
};

}  // namespace ludo::table::testing
