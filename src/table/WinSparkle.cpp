/*
 * Plays a burst on one reused image: a start resets it and runs scale, turn and fade side by side,
 * and the end of the fade hides it again.
 */
#include "table/WinSparkle.h"

namespace ludo::table {
namespace {
constexpr float kStartScale = 0.3f;
constexpr float kPeakScale = 1.5f;
constexpr float kTurn = 120;        // degrees over the whole burst
constexpr double kFadeDelay = 0.25;  // full brightness first, then the fade
}  // namespace

WinSparkle::WinSparkle(engine::Image& image, TableContext& context, BoardSpace space)
    : image_(image), context_(context), space_(space) {
  image_.SetActive(false);
}

void WinSparkle::Play(engine::Vec2 board) {
  // Tweens left from an earlier burst would go on changing the image after the reset below.
  context_.tweens.Kill(&image_);
  image_.SetAnchoredPosition(space_.ToNode(board));
  image_.SetScale(kStartScale);
  image_.SetRotation(0);
  image_.SetOpacity(1);
  image_.SetActive(true);
  context_.tweens.Scale(image_, kPeakScale, kSeconds).SetEase(engine::Ease::OutCubic);
  context_.tweens.Rotate(image_, kTurn, kSeconds).SetEase(engine::Ease::OutQuad);
  engine::Image* image = &image_;
  // The fade lasts 0.8 - 0.25 = 0.55 seconds, so it ends together with the other two.
  context_.tweens.Fade(image_, 0.0f, kSeconds - kFadeDelay)
      .SetDelay(kFadeDelay)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([image] { image->SetActive(false); });
}

}  // namespace ludo::table
