#pragma once
// The "_Game" scene: the table, its controller and the presentation on top, built from the table
// description (and, for games on the phone, the player list) the settings screens stored; an
// online table talks to its room through the game's connection manager.
#include <functional>
#include <memory>
#include <optional>

#include "engine/MainLoop.h"
#include "ingame/ActionTimeController.h"
#include "ingame/TablePresentation.h"
#include "lobby/LobbyScreens.h"
#include "table/LGameController.h"
#include "table/online/RoomConnection.h"

namespace ludo::ingame {

struct GameSceneServices {
  std::function<void(table::AUDIO)> play;
  std::function<double()> secondsSinceMidnight;
  // The stored table and players, the logged-in user and the dice seed; nothing when no game was
  // set up (the scene then goes back to the lobby).
  std::function<std::optional<table::LocalGameInput>()> readGame;
  std::function<void()> loadLobby;
  // The app's layout loader (its parsed files are kept across games); null: the table's own.
  const engine::LayoutLoader* layouts = nullptr;
  // The room connection of online tables; null: the game's connection manager, when there is one.
  table::online::RoomConnection* connection = nullptr;
  // The in-app browser (the game rules); nothing opens when empty.
  std::function<void(const std::string& url, const std::string& title)> openPage;
  // The running app, for the lobby's screens the table's menu opens (settings); null: none open.
  app::AppContext* app = nullptr;
};

class GameScene {
 public:
  GameScene(engine::MainLoop& loop, engine::Scene& scene, table::LocalGameInput input, GameSceneServices services);
  ~GameScene();

  table::LGameController& Controller() { return *controller_; }
  TablePresentation& Presentation() { return *presentation_; }
  table::TableContext& Context() { return context_; }

 private:
  table::TableContext context_;
  rules::Rng viewRng_;
  std::array<std::unique_ptr<ActionTimeController>, 4> timers_;
  std::unique_ptr<lobby::LobbyScreens> screens_;  // the lobby's screens opened over the table
  std::unique_ptr<TablePresentation> presentation_;
  std::unique_ptr<table::online::RoomConnection> ownConnection_;
  std::unique_ptr<table::LGameController> controller_;
  engine::Subscription fixedStep_;
  engine::MainLoop& loop_;
  engine::HandlerId backHandler_;
};

// Builds a game scene into `scene` from what `services.readGame` answers (back to the lobby when
// nothing is stored). `RegisterGameScene` registers that builder as "_Game" with the loop's scene
// manager. The last built scene is reachable through `CurrentGameScene()`.
void BuildGameScene(engine::MainLoop& loop, engine::Scene& scene, const GameSceneServices& services);
void RegisterGameScene(engine::MainLoop& loop, GameSceneServices services);
GameScene* CurrentGameScene();

}  // namespace ludo::ingame
