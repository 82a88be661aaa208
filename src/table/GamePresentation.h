#pragma once
// The in-game presentation pieces the table flow drives (start countdown, your-turn marker,
// waiting message, result dialog, the way back to the lobby). The game scene hands in the real
// ones; every call is optional, so a table without presentation still plays.
#include <functional>
#include <vector>

#include "records/GameEventRecords.h"

namespace ludo::table {

class GamePresentation {
 public:
  virtual ~GamePresentation() = default;
  virtual void ShowGameStart() {}
  virtual void SetYourTurnActive(bool /*active*/) {}
  virtual void HideWaitingMessage() {}
  virtual void ShowResult(const std::vector<records::LWinningDataModel>& /*ranked*/,
                          std::function<void()> /*onBackToLobby*/, bool /*isLocalGame*/,
                          bool /*isPassAndPlay*/) {}
  virtual void LoadLobby() {}
  // Asks the player whether to leave the game; `leave` runs only on yes.
  virtual void ConfirmLeave(std::function<void()> leave) { leave(); }
};

}  // namespace ludo::table
