// LGameController: rolls, movable pawns, the computer's choice, walks and arrivals.
#include <algorithm>

#include "base/Log.h"
#include "table/LGameController.h"
#include "table/online/LEventController.h"

namespace ludo::table {
namespace {

// Delay before the next turn after a walk without captures, and after a move the rule book
// refused.
constexpr double kAfterMove = 0.1;
// Delay before the next turn when a roll moves nothing: a void roll, no movable pawn, or no choice
// by the computer.
constexpr double kAfterNoMove = 0.5;
constexpr double kSettle = 0.1;

// Joins pawn ids with commas for the debug log: ids 0 and 2 give "0,2", and no ids give an empty
// text.
std::string CandidateList(const rules::PawnIds& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

}  // namespace

void LGameController::OnPlayerDiceRolled(const records::DiceRollData& data) {
  if (IsOnlineGame()) {
    OnPlayerDiceRolledOnline(data);
    return;
  }
  if (presentation_) presentation_->SetYourTurnActive(false);
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""), data.Pos);
  // A report from a seat that does not hold the turn, or one that comes while no turn is set, is
  // dropped here, before it can change the rule book's state.
  if (!seat || !currentTurn_ || seat->Position() != currentTurnPos_) return;
  // Must be stored before FindMoveablePawn runs, which takes the movable pawns from lastRoll_ and
  // not from the dice number.
  lastRoll_ = game_.OnDiceRolled(data.DiceNumber);
  Notify({TableEvent::Kind::Rolled, seat->Position(), data.DiceNumber});
  if (lastRoll_->voidRoll) {
    Notify({TableEvent::Kind::NoMove, seat->Position(), data.DiceNumber});
    // The third six in a row: nothing moves and the turn passes (online, the server passes it).
    if (!IsOnlineGame()) ScheduleTurn(kAfterNoMove);
    return;
  }
  if (seat->IsBot()) {
    PlayAIMove(*seat, data.DiceNumber);
  } else {
    FindMoveablePawn(*seat, data.DiceNumber);
  }
}

// In a game on the phone a roll ends in one of three ways here: no pawn can move and the turn
// passes, a forced pawn moves without a tap, or the candidates are enabled and the table waits for
// a tap.
void LGameController::FindMoveablePawn(LPlayerController& player, int diceNumber) {
  if (IsOnlineGame()) {
    FindMoveablePawnOnline(player, diceNumber);
    return;
  }
  const rules::MovablePawns movable = lastRoll_ ? lastRoll_->movable : rules::MovablePawns{};
  if (movable.empty()) {
    Notify({TableEvent::Kind::NoMove, player.Position(), diceNumber});
    // Online, the server moves the turn on.
    if (!IsOnlineGame()) ScheduleTurn(kAfterNoMove);
    return;
  }
  if (movable.forced) {
    Pawn& pawn = *player.Pawns()[static_cast<size_t>(movable.candidates.front())];
    if (IsOnlineGame()) {
      // Online, a forced pawn on the path is the server's to move; one in the yard still waits
      // for its tap.
      if (pawn.Position() == -1)
        pawn.SetAsEnable([this, diceNumber](Pawn& tapped) { OnPawnClick(tapped, diceNumber); });
      return;
    }
    if (pawn.Position() != -1) pawn.SetDefaultScale(1, kSettle);
    OnPawnClick(pawn, diceNumber);
    return;
  }
  // Candidate ids double as indexes into the seat's pawns. The dice number is captured with the
  // tap handler, so a late tap still moves by the value of this roll.
  for (int id : movable.candidates) {
    Pawn& pawn = *player.Pawns()[static_cast<size_t>(id)];
    if (pawn.Position() != -1) pawn.Node().SetScale(1.0f);
    pawn.SetAsEnable([this, diceNumber](Pawn& tapped) { OnPawnClick(tapped, diceNumber); });
  }
  // Has to follow the loop above: TableAtRest sees a waiting table by its enabled pawns, so
  // removals asked for during the roll can happen from this point on.
  SettlePendingRemovals();
}

// The rule book picks the pawn; from there the move takes the same road as a person's tap, through
// OnPawnClick.
void LGameController::PlayAIMove(LPlayerController& player, int diceNumber) {
  const rules::Decision decision = game_.DecideComputerMove(diceNumber);
  log::Debug("{}::PlayAIMove::{}::[{}] {}", "LGameController", player.Name(), CandidateList(decision.candidates),
             rules::RuleName(decision.rule));
  if (!decision.choice) {
    Notify({TableEvent::Kind::NoMove, player.Position(), diceNumber});
    ScheduleTurn(kAfterNoMove);
    return;
  }
  Pawn& pawn = *player.Pawns()[static_cast<size_t>(*decision.choice)];
  if (pawn.Position() != -1) pawn.SetDefaultScale(1, kSettle);
  OnPawnClick(pawn, diceNumber);
}

// Common entry for tapped, forced and computer moves. The owner is found through the pawn's user
// id, so a pawn without a seated owner does nothing. The other offers are withdrawn first, which
// keeps one roll from moving two pawns.
void LGameController::OnPawnClick(Pawn& pawn, int diceNumber) {
  LPlayerController* seat = GetPlayer(pawn.UserId());
  if (!seat) return;
  ResetEnabledPawn(*seat);
  pawn.SetTicksWhenClick(context_.SecondsSinceMidnight());
  if (IsOnlineGame()) {
    // The choice goes to the server; the move starts when its answer names the target.
    if (events_) events_->OnPawnClick(pawn.ID(), diceNumber);
    return;
  }
  // A game on the phone reads just the user, the pawn index and the dice number from this record;
  // SetMovePawnData works out the start and the target itself.
  SetMovePawnData(records::PawnClickData{seat->UserId(), pawn.ID(), diceNumber, pawn.Position(), 0});
}

// Starts the walk for both kinds of game: OnPawnClick calls it on the phone, and online the
// server's answer names the target. An unknown user, a pawn index out of range or an empty path
// starts nothing.
void LGameController::SetMovePawnData(const records::PawnClickData& data) {
  LPlayerController* seat = GetPlayer(data.UserId.value_or(""));
  if (!seat || data.Index < 0 || data.Index >= static_cast<int>(seat->Pawns().size())) return;
  Pawn& pawn = *seat->Pawns()[static_cast<size_t>(data.Index)];
  const std::vector<Cell*> path = GetPath(seat->HomePosition());
  if (path.empty()) return;
  const int p = pawn.Position();
  int target = data.ToPos;
  // The server moved the pawn: whatever was still offered on this phone is no longer a choice.
  if (IsOnlineGame()) ResetEnabledPawn(*seat);
  if (IsLocalGame()) {
    // A pawn on 10 with a 4 gets target 14 and starts walking at 11. From the yard, -1 + 6 gives
    // 5, but MovePawn ignores the target there and places the pawn on the first cell of the path.
    target = p + data.DiceNumber;
    // The rule book makes the move before the animation starts, so its state runs ahead of the
    // board during the walk. The result waits in pendingMove_ until OnMoveDone compares the
    // captures.
    pendingMove_ = game_.MovePawn(data.Index, data.DiceNumber);
    if (!pendingMove_) {
      log::Error("{}::refused move of pawn {} by {}", "LGameController", data.Index, data.DiceNumber);
      ScheduleTurn(kAfterMove);
      return;
    }
  }
  // The pawn leaves the cell it stands on before it walks; OnMoveDone adds it to the cell where it
  // ends. A pawn from the yard is on no cell.
  if (p != -1 && p < static_cast<int>(path.size())) path[static_cast<size_t>(p)]->RemovePinToTile(&pawn);
  // Offered pawns on the path were set to scale 1 by FindMoveablePawn; those not chosen go back to
  // their own scale.
  for (Pawn* other : seat->Pawns()) {
    if (other == &pawn || other->Position() == -1) continue;
    if (other->DisplayedScale() != other->Scale()) other->SetDefaultScale(other->Scale(), kSettle);
  }
  Notify({TableEvent::Kind::MoveStarted, seat->Position(), data.DiceNumber, data.Index});
  MovePawn(*seat, pawn, p + 1, target, path);
}

// Walks one cell per call: when a step's animation ends, its callback calls MovePawn again with
// the next position. From 10 to 13 the steps are 11, 12 and 13, and the call with 14 finds the
// target passed and ends in OnMoveDone. The callback copies the path, because the caller's vector
// is gone by then, but it refers to the seat, the pawn and the cells, which must outlive the walk.
void LGameController::MovePawn(LPlayerController& player, Pawn& pawn, int sourcePosition, int targetPosition,
                               const std::vector<Cell*>& path) {
  const engine::Color color = DisplayColorOf(player.PlayerColor());
  if (pawn.Position() == -1) {
    context_.Play(AUDIO::OPEN_PAWN);
    Cell& start = *path[0];
    pawn.Move(start, moveDelay, false, [this, &player, &pawn, &start, color] {
      pawn.SetPosition(0);
      start.Blink(color);
      pawn.SetIsSafe(start.IsSafe());
      SortPawnOnBoard(pawn);
      OnMoveDone(player, pawn, start);
    });
    return;
  }
  // The walk is over once the next position lies beyond the target. An online target that is not
  // ahead of the pawn also ends here, without a step.
  if (targetPosition < sourcePosition) {
    if (targetPosition >= 0 && targetPosition < static_cast<int>(path.size()))
      OnMoveDone(player, pawn, *path[static_cast<size_t>(targetPosition)]);
    return;
  }
  if (sourcePosition < 0 || sourcePosition >= static_cast<int>(path.size())) return;
  Cell& next = *path[static_cast<size_t>(sourcePosition)];
  pawn.Move(next, moveDelay, true, [this, &player, &pawn, &next, sourcePosition, targetPosition, path, color] {
    context_.Play(AUDIO::MOVE_PAWN);
    pawn.SetPosition(sourcePosition);
    next.Blink(color);
    pawn.SetIsSafe(next.IsSafe());
    SortPawnOnBoard(pawn);
    MovePawn(player, pawn, sourcePosition + 1, targetPosition, path);
  });
}

// Ends the move for both kinds of game. On the phone it also settles the rank and schedules the
// next turn; online it leaves both to the server's events.
void LGameController::OnMoveDone(LPlayerController& player, Pawn& pawn, Cell& cell) {
  cell.AddPinToTile(pawn);
  if (IsLocalGame()) ManageActivePawns(pawn, false);
  SortAllPawnOnBoard();

  if (cell.Type() == rules::CellType::WinBox) {
    context_.Play(AUDIO::PAWN_AT_WIN_BOX);
    pawn.SetIsWin(true);
    cell.PlayParticle();
  } else if (cell.Type() == rules::CellType::Star) {
    context_.Play(AUDIO::SAFE_PLACE);
  }

  if (IsLocalGame()) {
    // Counts on SetIsWin above having marked the pawn that has just arrived; otherwise the last
    // pawn home would not finish the player.
    const bool finished =
        std::all_of(player.Pawns().begin(), player.Pawns().end(), [](const Pawn* p) { return p->IsWin(); });
    if (finished) {
      if (currentTurn_) currentTurn_->IsWin = true;
      gameWinRank_ = game_.GameWinRank();
      SetWinRank(records::PlayerRankModel{player.UserId(), gameWinRank_});
      player.HideTurn();
    }
  }

  // Captures are found on the board, separately from the rule book. A victim whose owner or home
  // panel is missing gets no walk home but still counts in the number reported.
  const std::vector<Pawn*> captured = cell.FindInsecurePawns(player.UserId());
  for (Pawn* victim : captured) {
    if (IsLocalGame()) ManageActivePawns(*victim, true);
    LPlayerController* owner = GetPlayer(victim->UserId());
    if (!owner) continue;
    HomePanel* area = GetHomePanel(owner->HomePosition());
    if (!area) continue;
    const auto home = area->GetPawnPosition(victim->ID());
    owner->BitePawn(*victim, area->GetPath(), home.value_or(victim->BoardPosition()), biteDelay);
  }
  // A difference between board and rule book is logged and play goes on with the board's captures.
  if (IsLocalGame() && pendingMove_ && pendingMove_->captured.size() != captured.size()) {
    log::Error("{}::captures differ: board {} rules {}", "LGameController", captured.size(),
               pendingMove_->captured.size());
  }
  pendingMove_.reset();
  Notify({TableEvent::Kind::MoveDone, player.Position(), 0, pawn.ID(), static_cast<int>(captured.size())});
  // After a capture the next turn waits for biteDelay, the same value BitePawn was given, instead
  // of the short pause.
  if (IsLocalGame()) ScheduleTurn(captured.empty() ? kAfterMove : biteDelay);
}

}  // namespace ludo::table
