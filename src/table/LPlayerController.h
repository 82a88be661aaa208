#pragma once
// The seat used on the table: a base seat plus its four pawns, the turn display of games on the
// phone and of online games, and the walk home of a captured pawn.
#include <functional>
#include <memory>
#include <vector>

#include "records/PlayerRecords.h"
#include "table/LPlayerBaseController.h"
#include "table/Pawn.h"

namespace ludo::table {

class Cell;

class LPlayerController : public LPlayerBaseController {
 public:
  LPlayerController(SeatParts parts, std::vector<std::unique_ptr<Pawn>> pawns, TableContext& context,
                    rules::Rng& rng, ActionTimer* timer = nullptr);

  std::vector<Pawn*>& Pawns() { return pawnViews_; }
  const std::vector<Pawn*>& Pawns() const { return pawnViews_; }

  void SetIsEnablePinIndex(bool enable) override;
  void SetPawnColor(records::PinColor color) override;
  void ResetComponent() override;
  void HideTurn() override;

  // A turn of a game on the phone: banner, hand (not for a computer seat), the die ready with the
  // turn's value; a computer seat's die taps itself 0.5 s later.
  void SetTurn(int diceNumber, std::function<void(const records::DiceRollData&)> onRollDice);
  // An online turn with its timer.
  void SetTurn(int diceNumber, double actionTime, double remainingTime, std::function<void()> onTimeOut,
               std::function<void(const records::DiceRollData&)> onRollDice, bool isAllowToRoll);
  void SetDiceTimer(int diceNumber, bool isNewJoiner, double actionTime, double remainingTime,
                    std::function<void()> onTimeOut);

  // The walk back of a captured pawn: `biteDelay` seconds back along `path` to its start, then
  // to its yard place `homePosition`, where it is reset. `done` runs at the very end.
  void BitePawn(Pawn& pawn, const std::vector<Cell*>& path, engine::Vec2 homePosition, double biteDelay,
                std::function<void()> done = nullptr);

 private:
  void StartBanner();
  std::vector<std::unique_ptr<Pawn>> pawns_;
  std::vector<Pawn*> pawnViews_;
};

}  // namespace ludo::table
