/*
 * Keeps a token's state and drives its animations through tween handles, one per effect. Starting
 * an effect first kills the tween in its handle, so two of a kind don't fight over one property.
 * SetAsEnable turns on the tap and the cues together, and Tap then passes the pawn to the stored
 * callback until Reset clears it. The logical place (position_, cellId_) is separate from the
 * drawn one (boardPosition_ and the node): of the walks, only the four-argument Move records a
 * cell on arrival.
 */
#include "table/Pawn.h"

#include "table/Cell.h"

namespace ludo::table {
namespace {

constexpr float kPulseScale = 1.08f;
constexpr double kPulseHalf = 0.3;
constexpr double kSettle = 0.1;
constexpr float kHopScale = 1.5f;
constexpr double kRingTurn = 2.0;  // seconds per full turn of the selectable ring
// The halo of a selectable pawn breathes (size and brightness) and the pawn itself bobs, in the
// yard as on the path, so the choice shows on every colour and in every place.
constexpr float kHaloSmall = 0.9f, kHaloLarge = 1.12f;
constexpr float kHaloDim = 0.7f;
constexpr double kHaloHalf = 0.45;
constexpr float kBobHeight = 9;  // reference units up from the pawn's rest
constexpr double kBobHalf = 0.28;

}  // namespace

Pawn::Pawn(int id, engine::Button& node, engine::Image& icon, engine::Image& ring, engine::Text* label,
           TableContext& context, BoardSpace space)
    : id_(id), node_(node), icon_(icon), ring_(ring), label_(label), context_(context), space_(space) {
  click_ = node_.OnClick.Subscribe([this] { Tap(); });
  // Read before a bob can start, since SetIsBobbing puts the icon back at this point each time.
  iconRest_ = icon_.AnchoredPosition();
  ring_.SetActive(false);
  node_.SetInteractable(false);
  SetActivePositionText(false);
}

// Tweens and their callbacks point at this pawn and its nodes, so none may still run once it is
// gone.
Pawn::~Pawn() { KillMotion(); }

void Pawn::KillMotion() {
  for (engine::TweenPtr* t : {&pulse_, &spin_, &walk_, &hop_, &haloSize_, &haloGlow_, &bob_}) {
    if (*t) (*t)->Kill();
    t->reset();
  }
}

void Pawn::SetPosition(int position) {
  position_ = position;
  if (label_) label_->SetText(std::to_string(position));
}

void Pawn::SetIsInteractable(bool on) { node_.SetInteractable(on); }
void Pawn::SetIsRaycastEnable(bool on) { node_.SetRaycastTarget(on); }

void Pawn::SetIsEnableRotation(bool on) {
  ring_.SetActive(on);
  for (engine::TweenPtr* t : {&spin_, &haloSize_, &haloGlow_}) {
    if (*t) (*t)->Kill();
    t->reset();
  }
  ring_.SetScale(1.0f);
  ring_.SetOpacity(1.0f);
  if (!on) return;
  // Each loop restarts from the angle held when the spin began, so it has to be 0 for a full turn
  // to 360.
  ring_.SetRotation(0);
  engine::Image* ring = &ring_;
  spin_ = context_.tweens
              .To([ring] { return ring->Rotation(); }, [ring](float v) { ring->SetRotation(v); }, 360.0f, kRingTurn)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Restart)
              .SetTarget(&ring_)
              .Ptr();
  // Yoyo tweens swing between the current value and the target, so these start values set the low
  // end: 0.9 to 1.12 in size, 0.7 to 1 in opacity.
  ring_.SetScale(kHaloSmall);
  ring_.SetOpacity(kHaloDim);
  haloSize_ = context_.tweens.Scale(ring_, kHaloLarge, kHaloHalf)
                  .SetEase(engine::Ease::InOutSine)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .Ptr();
  haloGlow_ = context_.tweens.Fade(ring_, 1.0f, kHaloHalf)
                  .SetEase(engine::Ease::InOutSine)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .Ptr();
}

void Pawn::SetIsBobbing(bool on) {
  if (bob_) bob_->Kill();
  bob_.reset();
  icon_.SetAnchoredPosition(iconRest_);
  if (!on) return;
  bob_ = context_.tweens.MoveY(icon_, iconRest_.y - kBobHeight, kBobHalf)
             .SetEase(engine::Ease::OutQuad)
             .SetLoops(-1, engine::LoopType::Yoyo)
             .Ptr();
}

bool Pawn::IsCueShown() const { return ring_.ActiveSelf() && haloSize_ && bob_; }

void Pawn::SetAsActive(bool shown) { node_.SetActive(shown); }

void Pawn::SetIsScaling(bool on) {
  if (position_ == -1) return;  // pawns in the yard never pulse
  if (pulse_) pulse_->Kill();
  pulse_.reset();
  scaling_ = on;
  if (on) {
    pulse_ = context_.tweens.Scale(node_, kPulseScale, kPulseHalf)
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .Ptr();
  } else {
    SetDefaultScale(scale_, kSettle);
  }
}

void Pawn::SetPawnIcon(const std::string& picturePath) { icon_.SetSprite(picturePath); }

void Pawn::SetActivePositionText(bool shown) {
  if (label_) label_->SetActive(shown);
}

void Pawn::SetCountBadge(engine::Node* badge, engine::Text* text) {
  badge_ = badge;
  badgeText_ = text;
  SetStackCount(0);
}

void Pawn::SetStackCount(int count) {
  stackCount_ = count > 1 ? count : 0;
  if (badgeText_) badgeText_->SetText(stackCount_ ? std::to_string(stackCount_) : "");
  if (!badge_) return;
  badge_->SetActive(stackCount_ > 0);
  // Cancels the pawn's own scale: at 0.75 the badge gets about 1.333, which multiplies back to 1.
  // SetScale does not refresh it, so the resting scale must be set before this call.
  badge_->SetScale(scale_ > 0 ? 1.0f / scale_ : 1.0f);
}

void Pawn::SetAsEnable(std::function<void(Pawn&)> onClick) {
  SetIsScaling(true);
  isEnable_ = true;
  SetIsInteractable(true);
  SetIsRaycastEnable(true);
  SetIsEnableRotation(true);
  SetIsBobbing(true);
  onClick_ = std::move(onClick);
}

void Pawn::Reset() {
  SetIsScaling(false);
  isEnable_ = false;
  SetIsInteractable(false);
  SetIsRaycastEnable(false);
  SetIsEnableRotation(false);
  SetIsBobbing(false);
  onClick_ = nullptr;
}

void Pawn::SetAsDefault(bool /*isJump*/) {
  SetAsActive(true);
  ticksWhenClick_ = 0;
  SetIsInteractable(false);
  SetIsRaycastEnable(false);
  isSafe_ = true;
  isWin_ = false;
  sortIndexOnCell_ = 0;
  sortIndexOnBoard_ = 0;
  SetPosition(-1);
  cellId_ = -1;
  // Killed directly, because SetIsScaling returns early now that the position is -1.
  if (pulse_) pulse_->Kill();
  pulse_.reset();
  node_.SetScale(1.0f);
  // Must come before SetStackCount, which divides by scale_.
  scale_ = 1;
  SetStackCount(0);
}

void Pawn::SetDefaultScale(float value, double time) {
  if (hop_) hop_->Kill();
  // Only the node is animated; scale_, the resting size that SetIsScaling settles back to, is left
  // alone.
  hop_ = context_.tweens.Scale(node_, value, time).SetEase(engine::Ease::Linear).Ptr();
}

float Pawn::DisplayedScale() const { return node_.Scale().x; }

void Pawn::Move(const Cell& target, double time, bool isTweenJump, std::function<void()> onArrive) {
  const int id = target.Id();
  const int sortIndex = target.SortIndex();
  MoveTo(target.Position(), time, [this, id, sortIndex, onArrive = std::move(onArrive)] {
    cellId_ = id;
    sortIndexOnBoard_ = sortIndex;
    if (onArrive) onArrive();
  });
  if (isTweenJump) {
    // Pulse and hop both drive the node's scale, so the old ones stop first. With time 0.3 the
    // pawn grows to 1.5 in 0.15 seconds and shrinks to 1 in the next 0.15, alongside the walk.
    if (pulse_) pulse_->Kill();
    pulse_.reset();
    if (hop_) hop_->Kill();
    auto hop = context_.tweens.NewSequence();
    hop->Append(context_.tweens.Scale(node_, kHopScale, time / 2).SetEase(engine::Ease::OutQuad))
        .Append(context_.tweens.Scale(node_, 1.0f, time / 2).SetEase(engine::Ease::InQuad));
    hop_ = hop;
  }
}

void Pawn::Move(const Cell& target, double time, std::function<void()> onMoveDone) {
  MoveTo(target.Position(), time, std::move(onMoveDone));
}

void Pawn::MoveTo(engine::Vec2 board, double time, std::function<void()> done, double delay) {
  if (walk_) walk_->Kill();
  // Set at once, so BoardPosition gives the destination even while the pawn is still walking or
  // waiting out the delay.
  boardPosition_ = board;
  walk_ = context_.tweens.Move(node_, space_.ToNode(board), time)
              .SetEase(engine::Ease::Linear)
              .SetDelay(delay)
              .OnComplete(std::move(done))
              .Ptr();
}

void Pawn::PlaceAt(engine::Vec2 board) {
  if (walk_) walk_->Kill();
  walk_.reset();
  boardPosition_ = board;
  node_.SetAnchoredPosition(space_.ToNode(board));
}

void Pawn::Tap() {
  if (!isEnable_ || !node_.EffectivelyInteractable() || !onClick_) return;
  // The handler may lead to Reset or SetAsEnable, which overwrite onClick_; the copy keeps the
  // running function alive.
  auto onClick = onClick_;
  onClick(*this);
}

}  // namespace ludo::table
