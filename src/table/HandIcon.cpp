#include "table/HandIcon.h"

namespace ludo::table {
namespace {
constexpr double kSwingHalf = 0.3;
}

HandIcon::HandIcon(engine::Image& node, TableContext& context) : node_(node), context_(context) {
  node_.SetActive(false);
}

HandIcon::~HandIcon() {
  if (swing_) swing_->Kill();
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
