/*
 * Moves dialog panels in and out with tweens held in one static pointer. Opening places the panel
 * at its start, runs the callback and then animates it home; closing animates it away and leaves
 * the callback for the end. When no tweens are set, the callbacks still run, but within the call
 * itself, so callers cannot count on a delay.
 */
#include "shell/dialogs/AnimationController.h"

#include "engine/DrawList.h"
#include "engine/Image.h"

namespace ludo::shell {
namespace {

using engine::Ease;

// Without tweens (a tool or test that never set them) the panel simply jumps to its end state.
bool CanAnimate() { return AnimationController::Tweens() != nullptr; }

float SlideStart(AnimationStyle style) {
  return style == AnimationStyle::LeftSlide ? -engine::kReferenceWidth : engine::kReferenceWidth;
}

}  // namespace

void AnimationController::OpenAnimate(engine::Node& panel, AnimationStyle style, std::function<void()> on_open) {
  // Closing with a pop fades an image to 0.2, and this undoes that when the panel is shown again.
  if (dynamic_cast<engine::Image*>(&panel) != nullptr) panel.SetOpacity(1);
  if (CanAnimate()) tweens_->Kill(&panel);
  // Only the height is kept; home is x = 0, wherever an interrupted slide left the panel.
  const engine::Vec2 position = panel.AnchoredPosition();

  if (style == AnimationStyle::Pop) {
    panel.SetAnchoredPosition({0, position.y});
    panel.SetScale(engine::Vec2{0.5f, 0.5f});
  } else {
    panel.SetScale(1);
    panel.SetAnchoredPosition({SlideStart(style), position.y});
  }
  // Runs with the panel already at its start position and before any tween is created.
  if (on_open) on_open();

  if (!CanAnimate()) {
    panel.SetScale(1);
    panel.SetAnchoredPosition({0, position.y});
    return;
  }
  if (style == AnimationStyle::Pop) {
    tweens_->Scale(panel, 1.0f, Speed).SetEase(Ease::OutBack);
  } else {
    tweens_->MoveX(panel, 0, Speed).SetEase(Ease::OutBack);
  }
}

void AnimationController::CloseAnimate(engine::Node& panel, AnimationStyle style, std::function<void()> on_close) {
  if (!CanAnimate()) {
    if (on_close) on_close();
    return;
  }
  tweens_->Kill(&panel);
  auto sequence = tweens_->NewSequence();
  sequence->SetTarget(&panel);
  if (style == AnimationStyle::Pop) {
    sequence->Append(tweens_->Scale(panel, 1.05f, Speed * 0.5).SetEase(Ease::InBack));
    if (dynamic_cast<engine::Image*>(&panel) != nullptr) {
      // The fade takes about 0.23 s and the shrink beside it 0.175 s.
      sequence->Append(tweens_->Fade(panel, 0.2f, Speed / 1.5));
      sequence->Join(tweens_->Scale(panel, 0.5f, Speed * 0.5));
    } else {
      sequence->Append(tweens_->Scale(panel, 0.5f, Speed * 0.5));
    }
  } else {
    const float out = style == AnimationStyle::LeftSlide ? -engine::kReferenceWidth : engine::kReferenceWidth;
    sequence->Append(tweens_->MoveX(panel, out, Speed).SetEase(Ease::InBack));
  }
  if (on_close) sequence->OnComplete(std::move(on_close));
}

void AnimationController::PopDialog(engine::Node& dialog) {
  dialog.SetScale(0.9f);
  if (!CanAnimate()) {
    dialog.SetScale(1);
    return;
  }
  tweens_->Kill(&dialog);
  tweens_->Scale(dialog, 1.0f, Speed).SetEase(Ease::OutBack);
}

}  // namespace ludo::shell
