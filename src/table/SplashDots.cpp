/*
 * Lights pooled dots in turn and fades each one out, going back to the first after the last.
 */
#include "table/SplashDots.h"

namespace ludo::table {
namespace {
constexpr double kSplashHold = 0.15;
constexpr double kSplashFade = 0.45;
}  // namespace

SplashDots::SplashDots(std::vector<engine::Image*> dots, TableContext& context, BoardSpace space)
    : dots_(std::move(dots)), context_(context), space_(space) {
  for (engine::Image* dot : dots_) dot->SetActive(false);
}

void SplashDots::Blink(engine::Vec2 board, engine::Color color) {
  if (dots_.empty()) return;
  engine::Image* dot = dots_[next_];
  next_ = (next_ + 1) % dots_.size();
  // A reused dot may still be fading, and its old completion callback would hide the newly lit
  // dot. A full showing takes 0.15 + 0.45 = 0.6 seconds.
  context_.tweens.Kill(dot);
  dot->SetAnchoredPosition(space_.ToNode(board));
  dot->SetTint(color);
  dot->SetOpacity(1);
  dot->SetActive(true);
  context_.tweens.Fade(*dot, 0.0f, kSplashFade)
      .SetDelay(kSplashHold)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([dot] { dot->SetActive(false); });
}

}  // namespace ludo::table
