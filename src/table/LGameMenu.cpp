// LGameController: the game menu (rules, settings, leaving) and taking a player out of a game
// passed round the phone.
#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "shell/localization/Tr.h"
#include "table/LGameController.h"

namespace ludo::table {
namespace {

constexpr double kAfterRemoval = 0.5;  // before the next turn, when the turn holder was removed

}  // namespace

void LGameController::BindMenuButton() {
  if (!view_.BtnMenu) return;
  // Hidden until the first turn; a tap opens the menu, never leaves by itself.
  view_.BtnMenu->SetActive(false);
  menuClick_ = view_.BtnMenu->OnClick.Subscribe([this] {
    context_.Play(AUDIO::BUTTON_CLICK);
    OpenGameMenu();
  });
}

void LGameController::OpenGameMenu() {
  if (!presentation_) return;
  GameMenuActions actions;
  std::weak_ptr<bool> alive = alive_;
  actions.rules = [this, alive] {
    if (!alive.expired()) GameRules();
  };
  actions.exit = [this, alive] {
    if (!alive.expired()) ExitFromMenu();
  };
  if (tableInfo().gameType == records::GameType::LOCAL) {
    actions.removePlayer = [this, alive] {
      if (!alive.expired()) ShowRemovePlayer();
    };
  }
  presentation_->ShowGameMenu(tableInfo().gameType, std::move(actions));
}

void LGameController::ExitFromMenu() {
  if (IsLocalGame()) {
    LeavePlayerResponse();
    return;
  }
  // Online the server takes the seat away first; its answer leads back to the lobby.
  RequestLeave();
}

void LGameController::GameRules() {
  if (online_.internetReachable && !online_.internetReachable()) {
    if (online_.toast) online_.toast(shell::Tr("connection.check_internet"));
    return;
  }
  const std::string url = online_.gameRuleUrl ? online_.gameRuleUrl() : std::string();
  if (online_.openPage) online_.openPage(url, shell::Tr("flow.game_rules"));
}

void LGameController::ShowRemovePlayer() {
  if (!presentation_ || !IsLocalGame()) return;
  std::vector<RemovePlayerRow> rows;
  for (int pos : game_.Setup().positions) {
    RemovePlayerRow row;
    row.Pos = pos;
    const LPlayerController* seat = GetPlayer("", pos);
    const bool pending = std::find(pendingRemovals_.begin(), pendingRemovals_.end(), pos) != pendingRemovals_.end();
    if (seat) row.Color = seat->PlayerColor();  // kept by a seat whose player left
    if (seat && seat->IsPlayer()) {
      row.UserId = seat->UserId();
      row.Name = seat->Name();
      row.IsPlaying = !gameOver_ && !pending && seat->State() == records::PlayerState::ACTIVE;
    }
    rows.push_back(std::move(row));
  }
  std::weak_ptr<bool> alive = alive_;
  presentation_->ShowRemovePlayer(rows, [this, alive](const std::string& userId) {
    if (alive.expired()) return;
    if (presentation_) presentation_->HideRemovePlayer();
    RemovePlayer(userId);
  });
}

void LGameController::RemovePlayer(const std::string& userId) {
  if (!IsLocalGame() || gameOver_ || userId.empty()) return;
  LPlayerController* seat = GetPlayer(userId);
  if (!seat || !seat->IsPlayer() || seat->State() != records::PlayerState::ACTIVE) return;
  const int pos = seat->Position();
  if (std::find(pendingRemovals_.begin(), pendingRemovals_.end(), pos) != pendingRemovals_.end()) return;
  log::Info("{}::RemovePlayer::{}", "LGameController", seat->Name());
  if (!TableAtRest()) {
    // A roll, a walk or a capture is under way: its pawns and callbacks stay as they are until
    // it is over, and the seat goes before the next turn is given.
    pendingRemovals_.push_back(pos);
    return;
  }
  const bool turnHolder = pos == currentTurnPos_;
  if (turnHolder) ResetActiveTurn();
  StandUpLocalPlayer(*seat);
  // The turn passes when its holder left, and the game ends when one player is left.
  if (turnHolder || game_.IsOver()) {
    ResetActiveTurn();
    ScheduleTurn(kAfterRemoval);
  }
}

bool LGameController::TableAtRest() {
  if (gameOver_ || !currentTurn_) return false;
  LPlayerController* seat = GetPlayer("", currentTurnPos_);
  if (!seat || seat->IsBot()) return false;
  // A person's turn waits for the die or for a pawn to be chosen: nothing moves on the board.
  if (seat->diceController().IsInteractable() && !seat->diceController().IsRolling()) return true;
  return std::any_of(seat->Pawns().begin(), seat->Pawns().end(), [](const Pawn* pawn) { return pawn->IsEnable(); });
}

void LGameController::ApplyPendingRemovals() {
  std::vector<int> pending = std::exchange(pendingRemovals_, {});
  for (int pos : pending)
    if (LPlayerController* seat = GetPlayer("", pos); seat && seat->IsPlayer()) StandUpLocalPlayer(*seat);
}

void LGameController::SettlePendingRemovals() {
  if (pendingRemovals_.empty() || !TableAtRest()) return;
  std::vector<std::string> leaving;
  for (int pos : std::exchange(pendingRemovals_, {}))
    if (const LPlayerController* seat = GetPlayer("", pos)) leaving.push_back(seat->UserId());
  for (const std::string& userId : leaving) RemovePlayer(userId);
}

void LGameController::StandUpLocalPlayer(LPlayerController& seat) {
  const int pos = seat.Position();
  for (Pawn* pawn : seat.Pawns()) ManageActivePawns(*pawn, true);
  StandUpPlayerResponse(records::PlayerInfoModel{seat.UserId(), pos});
  game_.Retire(pos);
  ++removedCount_;
  SortAllPawnOnBoard();
}

}  // namespace ludo::table
