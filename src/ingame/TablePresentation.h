#pragma once
// The in-game presentation of a game on the phone, as the table flow drives it: the start
// countdown, the your-turn marker, the result dialog, and the way back.
#include <functional>
#include <memory>

#include "ingame/GameStartController.h"
#include "ingame/GameWinDialogController.h"
#include "ingame/YourTurnItem.h"
#include "table/GamePresentation.h"

namespace ludo::ingame {

class TablePresentation : public table::GamePresentation {
 public:
  // `screen` and `modal` are full-canvas nodes above the table: the game screen's layout
  // (kGameScreenLayout) goes under `screen`, the result dialog under `modal`. `layouts` loads them
  // (null: table::GameLayouts()). `loadLobby` leaves the scene. Throws engine::BindError naming
  // a part the layouts lack.
  TablePresentation(engine::Node& screen, engine::Node& modal, table::TableContext& context, std::string userId,
                    std::function<void()> loadLobby, const engine::LayoutLoader* layouts = nullptr);

  void ShowGameStart() override { gameStart_->SetActive(true); }
  void SetYourTurnActive(bool active) override { yourTurn_->SetActive(active); }
  void HideWaitingMessage() override {}
  void ShowResult(const std::vector<records::LWinningDataModel>& ranked, std::function<void()> onBackToLobby,
                  bool isLocalGame, bool isPassAndPlay) override {
    result_->InitDialog(ranked, std::move(onBackToLobby), isLocalGame, isPassAndPlay);
  }
  void LoadLobby() override {
    if (loadLobby_) loadLobby_();
  }
  // The common confirmation dialog: "Exit" / "Do you want to leave this game?".
  void ConfirmLeave(std::function<void()> leave) override;

  GameStartController& GameStart() { return *gameStart_; }
  YourTurnItem& YourTurn() { return *yourTurn_; }
  GameWinDialogController& Result() { return *result_; }

 private:
  std::unique_ptr<GameStartController> gameStart_;
  std::unique_ptr<YourTurnItem> yourTurn_;
  std::unique_ptr<GameWinDialogController> result_;
  std::function<void()> loadLobby_;
};

}  // namespace ludo::ingame
