#pragma once
// The table controller of the game scene: scene start, the start-up sequence of a game on the
// phone, turns with the weighted dice, movable pawns, walks, captures, ranks, the computer's
// moves and the end of the game. The rules themselves come from the rule book (`rules::LocalGame`
// holds the game's state); this controller animates each step and waits between them.
//
// Online games enter at the same scene start; their flow lives behind `IsOnlineGame()` seams and
// is driven by the event controller.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Instance.h"
#include "records/GameEventRecords.h"
#include "rules/Game.h"
#include "table/LBaseGameController.h"

namespace ludo::table {

// What happened at the table, for observers (logs, tests, replays).
struct TableEvent {
  enum class Kind { TurnShown, Rolled, MoveStarted, MoveDone, NoMove, GameOver } kind;
  int Pos = -1;          // seat position of the turn holder
  int value = 0;         // the value rolled (Rolled, MoveStarted)
  int pawnId = -1;       // MoveStarted, MoveDone
  int captured = 0;      // MoveDone: pawns sent home
};

struct LocalGameInput {
  records::TableInfoModel table;
  std::vector<records::LPlayerData> players;
  std::string userId;     // the logged-in user
  uint64_t seed = 0;      // every value of the weighted dice comes from this seed
};

class LGameController : public LBaseGameController, public engine::SingleInstance<LGameController> {
 public:
  LGameController(TableView view, TableContext& context, GamePresentation* presentation, LocalGameInput input);
  ~LGameController() override;

  // Scene shown: the board is turned for the table's colour.
  void OnSceneShown();
  void StartGame();
  void GameStartAnimation();
  void GetPlayerTurn();
  void SetPlayerTurn(const std::optional<records::LTurnModel>& turn);
  void ResetActiveTurn();
  void ResetTurnProperties();
  void OnPlayerDiceRolled(const records::DiceRollData& data);
  void FindMoveablePawn(LPlayerController& player, int diceNumber);
  void PlayAIMove(LPlayerController& player, int diceNumber);
  void OnPawnClick(Pawn& pawn, int diceNumber);
  void SetMovePawnData(const records::PawnClickData& data);
  void MovePawn(LPlayerController& player, Pawn& pawn, int sourcePosition, int targetPosition,
                const std::vector<Cell*>& path);
  void OnMoveDone(LPlayerController& player, Pawn& pawn, Cell& cell);
  void SetWinner(std::vector<records::LWinningDataModel> list);
  void LeavePlayerResponse();
  // The menu button and the back key of a game on the phone: asks first, leaves on yes.
  void RequestLeave();

  const std::optional<records::LTurnModel>& CurrentTurn() const { return currentTurn_; }
  int CurrentTurnPos() const { return currentTurnPos_; }
  const rules::TurnFlags& Flags() const { return game_.Flags(); }
  int Player6MaxLimit() const { return game_.Setup().player6MaxLimit; }
  const rules::LocalGame& Game() const { return game_; }
  bool IsGameOver() const { return gameOver_; }
  rules::Rng& DiceRng() { return rng_; }
  void SetObserver(std::function<void(const TableEvent&)> observer) { observer_ = std::move(observer); }

 private:
  engine::Routine InitLocalGame();
  void ScheduleTurn(double delay);
  void Notify(TableEvent event) const {
    if (observer_) observer_(event);
  }

  LocalGameInput input_;
  rules::Rng rng_;
  rules::LocalGame game_;
  std::optional<records::LTurnModel> currentTurn_;
  int currentTurnPos_ = -1;
  std::optional<rules::RollResult> lastRoll_;
  std::optional<rules::MoveResult> pendingMove_;
  engine::RoutineId startUp_ = 0;
  bool gameOver_ = false;
  std::function<void(const TableEvent&)> observer_;
  engine::Subscription menuClick_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for answers that come after the table
};

}  // namespace ludo::table
