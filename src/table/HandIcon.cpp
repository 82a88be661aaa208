#include "table/HandIcon.h"

#include <cmath>

namespace ludo::table {
namespace {
constexpr double kSwingHalf = 0.3;
}

HandIcon::HandIcon(engine::Image& node, TableContext& context) : node_(node), context_(context) {
  node_.SetActive(false);
}

HandIcon::~HandIcon() {
  if (swing_) swing_->Kill();
  if (turn_) turn_->Kill();
}

void HandIcon::TurnOver(float degrees, double seconds) {
  if (turn_) turn_->Kill();
  turn_ = context_.tweens.To([this] { return turnedOver_; }, [this](float d) { ShowTurnedOver(d); }, degrees, seconds)
              .SetEase(engine::Ease::Linear)
              .Ptr();
}

void HandIcon::ShowTurnedOver(float degrees) {
  turnedOver_ = degrees;
  // A flat picture turned about the horizontal axis shows its height times |cos|; past a quarter
  // turn its back faces the viewer, which is the picture mirrored top to bottom: a left-right
  // mirror turned by half a turn.
  const float c = std::cos(degrees * static_cast<float>(M_PI) / 180.0f);
  const bool back = c < 0;
  node_.SetScale(engine::Vec2{1.0f, std::fabs(c)});
  node_.SetFlipX(back);
  node_.SetRotation(back ? 180.0f : 0.0f);
}

void HandIcon::SetPosition(bool isLeft, engine::Vec2 handPosition, engine::Vec2 animPosition) {
  node_.SetSprite(isLeft ? "GamePlay/hand_icon_left" : "GamePlay/hand_icon_right");
  sourcePosition_ = handPosition;
  animPosition_ = animPosition;
  node_.SetAnchoredPosition(sourcePosition_);
}

void HandIcon::SetActive(bool shown) {
  if (swing_) swing_->Kill();
  swing_.reset();
  node_.SetAnchoredPosition(sourcePosition_);
  node_.SetActive(shown);
  if (!shown) return;
  swing_ = context_.tweens.MoveX(node_, animPosition_.x, kSwingHalf)
               .SetEase(engine::Ease::InOutSine)
               .SetLoops(-1, engine::LoopType::Yoyo)
               .Ptr();
}

}  // namespace ludo::table
