/*
 * Plays a countdown as a chain of tweens on three parts of the layout. SetActive(true) starts at
 * 3, and each digit's scale tween calls StartAnimation with the next lower number when it ends; at
 * 0 the two words slide in, fade, and the root is hidden. KillAll breaks this chain, so it runs
 * before every change of visibility and on destruction.
 */
#include "ingame/GameStartController.h"

#include "engine/Binder.h"

namespace ludo::ingame {
namespace {

// Hold plus fade equals kDigitTime (0.4 + 0.5 = 0.9). A longer fade would still be running when
// the next digit resets its opacity to 1.
constexpr double kDigitHold = 0.4;
constexpr double kDigitFade = 0.5;
constexpr float kDigitFadeTo = 0.2f;
constexpr double kDigitTime = 0.9;
constexpr double kDigitOut = 0.2;
constexpr double kWordsIn = 0.5;
constexpr double kWordsHold = 1.3;
constexpr double kWordsFade = 0.7;

}  // namespace

GameStartParts BindGameStart(engine::Node& screen) {
  GameStartParts parts;
  parts.root = engine::Binder(screen).Bind<engine::Node>("GameStartPanel");
  const engine::Binder bind(*parts.root);
  parts.TimerCount = bind.Bind<engine::Image>("TimerCount");
  parts.Game = bind.Bind<engine::Text>("Game");
  parts.Start = bind.Bind<engine::Text>("Start");
  parts.GamePositionStart = bind.Bind<engine::Node>("GamePositionStart")->AnchoredPosition();
  // The words' end points are where the layout has them now, so binding must come before the first
  // animation moves them.
  parts.GamePositionEnd = parts.Game->AnchoredPosition();
  parts.StartPositionStart = bind.Bind<engine::Node>("StartPositionStart")->AnchoredPosition();
  parts.StartPositionEnd = parts.Start->AnchoredPosition();
  return parts;
}

GameStartController::GameStartController(GameStartParts parts, table::TableContext& context)
    : parts_(parts), context_(context) {}

GameStartController::~GameStartController() { KillAll(); }

void GameStartController::KillAll() {
  context_.tweens.Kill(parts_.TimerCount);
  context_.tweens.Kill(parts_.Game);
  context_.tweens.Kill(parts_.Start);
  context_.tweens.Kill(parts_.root);
}

void GameStartController::SetActive(bool shown) {
  KillAll();
  parts_.root->SetActive(shown);
  if (!shown) return;
  parts_.root->SetAsLastSibling();
  StartAnimation(3);
}

void GameStartController::StartAnimation(int n) {
  if (n >= 1 && n <= 3) {
    engine::Image& digit = *parts_.TimerCount;
    digit.SetActive(true);
    // The sprites run from 3 down to 1, so n = 3 takes index 0 and n = 1 takes index 2.
    digit.SetSprite(sprites[static_cast<size_t>(3 - n)]);
    digit.SetOpacity(1);
    digit.SetScale(1.0f);
    parts_.Game->SetActive(false);
    parts_.Start->SetActive(false);
    context_.tweens.Fade(digit, kDigitFadeTo, kDigitFade).SetDelay(kDigitHold).SetEase(engine::Ease::Linear);
    context_.tweens.Scale(digit, engine::Vec2{0.7f, 0.5f}, kDigitTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, n] { StartAnimation(n - 1); });
    return;
  }
  // Reached with n = 0 after the last digit, which fades on from 0.2 to nothing while the words
  // come in.
  context_.tweens.Fade(*parts_.TimerCount, 0.0f, kDigitOut).SetEase(engine::Ease::Linear);
  for (auto [word, from, to] : {std::tuple{parts_.Game, parts_.GamePositionStart, parts_.GamePositionEnd},
                                std::tuple{parts_.Start, parts_.StartPositionStart, parts_.StartPositionEnd}}) {
    word->SetActive(true);
    word->SetAnchoredPosition(from);
    word->SetOpacity(1);
    context_.tweens.Move(*word, to, kWordsIn).SetEase(engine::Ease::OutBack);
  }
  context_.tweens.Fade(*parts_.Game, 0.0f, kWordsFade).SetDelay(kWordsHold).SetEase(engine::Ease::Linear);
  // Both words fade with the same delay and length, so one completion callback is enough to hide
  // the root.
  context_.tweens.Fade(*parts_.Start, 0.0f, kWordsFade)
      .SetDelay(kWordsHold)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] { parts_.root->SetActive(false); });
}

}  // namespace ludo::ingame
