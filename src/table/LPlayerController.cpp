/*
 * Runs one seat's turn display and the walk home of a captured pawn. When a turn starts, the die
 * is armed with a callback that hides the hand and reports the roll with the seat's user id and
 * position; online turns also start the action timer. HideTurn ends a turn, and the timed calls
 * run it first so that nothing pending from the previous turn carries over. Pawn loops use the raw
 * pointers in pawnViews_, which stay valid because pawns_ owns the pawns.
 */
#include "table/LPlayerController.h"

#include "table/Cell.h"
#include "table/HomePanel.h"

namespace ludo::table {
namespace {

constexpr double kBotRollDelay = 0.5;
constexpr float kBannerScale = 1.4f;
constexpr double kBannerGrow = 0.7;
constexpr float kBiteScale = 1.2f;
constexpr double kBiteGrow = 0.1;
constexpr double kYardDelay = 0.1;
constexpr double kYardWalk = 0.35;

}  // namespace

LPlayerController::LPlayerController(SeatParts parts, std::vector<std::unique_ptr<Pawn>> pawns,
                                     TableContext& context, rules::Rng& rng, ActionTimer* timer)
    : LPlayerBaseController(parts, context, rng, timer), pawns_(std::move(pawns)) {
  // Reads the member, since the constructor's parameter has already been moved from. Moving the
  // unique_ptrs leaves the pawns where they are, so these addresses hold.
  for (auto& pawn : pawns_) pawnViews_.push_back(pawn.get());
}

void LPlayerController::SetIsEnablePinIndex(bool enable) {
  for (Pawn* pawn : pawnViews_) pawn->SetActivePositionText(enable);
}

void LPlayerController::SetPawnColor(records::PinColor color) {
  if (parts_.localTurnBanner) parts_.localTurnBanner->SetTint(DisplayColorOf(color));
  for (Pawn* pawn : pawnViews_) pawn->SetPawnIcon(PawnPicture(color));
}

void LPlayerController::ResetComponent() {
  HideTurn();
  ResetSkipTurnOption();
  for (Pawn* pawn : pawnViews_) pawn->Reset();
  dice_->Reset(true);
}

void LPlayerController::HideTurn() {
  // A computer seat's roll may still be pending; without the cancel its die would be tapped after
  // the turn was over. The name must match the one given to Invoke in SetTurn.
  context_.scheduler.CancelInvoke(this, "AutoDiceRoll");
  LPlayerBaseController::HideTurn();
}

void LPlayerController::StartBanner() {
  if (!parts_.localTurnBanner) return;
  // The old endless loop has to stop before the scale goes back to 1, or two tweens would drive
  // the same banner. Each loop grows it from 1 to 1.4 in 0.7 seconds, then starts again from 1.
  if (banner_) banner_->Kill();
  parts_.localTurnBanner->SetActive(true);
  parts_.localTurnBanner->SetScale(1.0f);
  banner_ = context_.tweens.Scale(*parts_.localTurnBanner, kBannerScale, kBannerGrow)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart)
                .Ptr();
}

void LPlayerController::SetTurn(int diceNumber, std::function<void(const records::DiceRollData&)> onRollDice) {
  StartBanner();
  if (!IsBot()) hand_->SetActive(true);
  auto complete = [this, onRollDice = std::move(onRollDice)](int value) {
    hand_->SetActive(false);
    if (onRollDice) onRollDice(records::DiceRollData{UserId(), Position(), value});
  };
  dice_->Init(diceNumber, complete, IsBot(), true);
  if (IsBot()) {
    context_.scheduler.Invoke(this, "AutoDiceRoll", kBotRollDelay, [this] { dice_->OnClickDiceButton(); });
  }
}

void LPlayerController::SetTurn(int diceNumber, double actionTime, double remainingTime,
                                std::function<void()> onTimeOut,
                                std::function<void(const records::DiceRollData&)> onRollDice, bool isAllowToRoll) {
  HideTurn();
  // Only the local player's own seat gets a hand and an armed die; for other seats this call just
  // shows the action time and runs the timer.
  if (IsMine()) {
    hand_->SetActive(true);
    dice_->Init(
        diceNumber,
        [this, onRollDice = std::move(onRollDice)](int value) {
          hand_->SetActive(false);
          if (onRollDice) onRollDice(records::DiceRollData{UserId(), Position(), value});
        },
        false, isAllowToRoll);
  }
  SetActionTimeLayerIsActive(true);
  if (timer_) {
    const bool mine = IsMine();
    timer_->OnStartActionTime(
        [this, mine] {
          if (mine) context_.Play(AUDIO::WARNING);
        },
        [this, onTimeOut = std::move(onTimeOut)] {
          if (onTimeOut) onTimeOut();
          dice_->SetIsInteractable(false);
          hand_->SetActive(false);
        },
        actionTime, remainingTime);
  }
}

void LPlayerController::SetDiceTimer(int diceNumber, bool isNewJoiner, double actionTime, double remainingTime,
                                     std::function<void()> onTimeOut) {
  HideTurn();
  SetActionTimeLayerIsActive(true);
  if (isNewJoiner) dice_->SetDiceSprite(diceNumber);
  if (timer_) {
    const bool mine = IsMine();
    timer_->OnStartActionTime(
        [this, mine] {
          if (mine) context_.Play(AUDIO::WARNING);
        },
        std::move(onTimeOut), actionTime, remainingTime);
  }
}

void LPlayerController::BitePawn(Pawn& pawn, const std::vector<Cell*>& path, engine::Vec2 homePosition,
                                 double biteDelay, std::function<void()> done) {
  const int p = pawn.Position();
  context_.Play(AUDIO::BITE_PAWN);
  if (p >= 0 && p < static_cast<int>(path.size())) path[static_cast<size_t>(p)]->RemovePinToTile(&pawn);
  pawn.SetDefaultScale(kBiteScale, kBiteGrow);

  engine::Button& node = pawn.Node();
  const BoardSpace& space = pawn.Space();
  Pawn* target = &pawn;
  auto goHome = [this, target, homePosition, done] {
    context_.tweens.Move(target->Node(), target->Space().ToNode(homePosition), kYardWalk)
        .SetEase(engine::Ease::Linear)
        .SetDelay(kYardDelay)
        .OnComplete([target, homePosition, done] {
          // The tween moved only the node, so PlaceAt also records the board point, and
          // SetAsDefault then returns the position and cell to -1.
          target->PlaceAt(homePosition);
          target->SetAsDefault(false);
          if (done) done();
        });
  };
  // A pawn at index 0 or below has no steps to retrace and goes home at once, which also keeps p
  // above zero for the division below.
  if (p <= 0 || path.empty()) {
    goHome();
    return;
  }
  // One timeline for the whole walk back, so its length is exact however short the steps are.
  const double step = biteDelay / p;
  // With biteDelay 0.8 and p = 4, each step lasts 0.2 seconds and the targets are path[3],
  // path[2], path[1] and path[0].
  auto walk = context_.tweens.NewSequence();
  for (int index = p - 1; index >= 0; --index) {
    if (index >= static_cast<int>(path.size())) continue;
    if (index == 0) walk->AppendCallback(goHome);
    walk->Append(context_.tweens.Move(node, space.ToNode(path[static_cast<size_t>(index)]->Position()), step)
                     .SetEase(engine::Ease::Linear));
  }
}

}  // namespace ludo::table
