#include "table/DiceController.h"

#include <algorithm>
#include <cmath>

#include "shell/audio/CueRecipes.h"

namespace ludo::table {
namespace {

// The tumble shows a new frame about twenty times a second, slow enough for the eye to follow
// on any display and far above the 0.01 s a frame must at least last.
constexpr double kNominalFrameTime = 0.05;
constexpr int kRollingPictures = 8;  // "GamePlay/DiceRoll/0..7", shown in turn
// The die swells while it tumbles, but only so far that it stays inside the gold rim of its
// panel (a 112 die in a 160 panel whose rim leaves 134 inside).
constexpr float kRollPeakScale = 1.18f;

}  // namespace

double DiceRollSoundSeconds() {
  static const double seconds = shell::CueRecipe(AUDIO::DICE_ROLL).length;
  return seconds;
}

int RollingFrameCount(double soundSeconds) {
  return std::max(1, static_cast<int>(std::lround(soundSeconds / kNominalFrameTime)));
}

DiceController::DiceController(engine::Button& node, engine::Image& face, TableContext& context, rules::Rng& rng)
    : node_(node), face_(face), context_(context), rng_(rng) {
  for (int v = 0; v <= 6; ++v) normalSprites[static_cast<size_t>(v)] = "GamePlay/Dice/" + std::to_string(v);
  // As many frames as the rattle of the roll lasts, so the die lands with the sound.
  const int frames = RollingFrameCount(DiceRollSoundSeconds());
  for (int f = 0; f < frames; ++f)
    rollingSprites.push_back("GamePlay/DiceRoll/" + std::to_string(f % kRollingPictures));
  rollDuration = DiceRollSoundSeconds();
  click_ = node_.OnClick.Subscribe([this] { OnClickDiceButton(); });
  face_.SetSprite(normalSprites[0]);
}

DiceController::~DiceController() { context_.scheduler.CancelAll(this); }

void DiceController::SetIsInteractable(bool on) { node_.SetInteractable(on); }
bool DiceController::IsInteractable() const { return node_.Interactable(); }

void DiceController::Init(int diceNumber, std::function<void(int)> onClickDice, bool isBotPlayer,
                          bool isAllowToRoll) {
  diceNumber_ = diceNumber;
  onClickDice_ = std::move(onClickDice);
  isAllowToRoll_ = isAllowToRoll;
  SetIsInteractable(!isBotPlayer);
}

void DiceController::OnClickDiceButton() {
  if (rolling_) return;
  if (!isAllowToRoll_) {
    if (onClickDice_) onClickDice_(diceNumber_);
    return;
  }
  int value = diceNumber_;
  if (value == 0) value = Numbers[rng_.Below(static_cast<uint32_t>(Numbers.size()))];
  Roll(value, onClickDice_);
}

void DiceController::Roll(int diceNumber, std::function<void(int)> onDiceRolled) {
  context_.scheduler.StopRoutines(this);
  roll_ = context_.scheduler.Start(this, RollRoutine(diceNumber, std::move(onDiceRolled)));
}

engine::Routine DiceController::RollRoutine(int diceNumber, std::function<void(int)> onDiceRolled) {
  rolling_ = true;
  context_.Play(AUDIO::DICE_ROLL);
  SetIsInteractable(false);
  engine::Scheduler& clock = context_.scheduler;
  // Frames fall due on a fixed grid from the moment the roll began (a tap, or a delayed call
  // that may have run a little late), so the roll ends exactly `rollDuration` later on any frame rate.
  const double start = clock.GameTime() - clock.Late().game;
  const size_t frames = std::max<size_t>(1, rollingSprites.size());
  const double frameTime = rollDuration / static_cast<double>(frames);
  for (size_t i = 0; i < rollingSprites.size(); ++i) {
    face_.SetSprite(rollingSprites[i]);
    // Up and back down once over the whole roll, peaking halfway.
    const double progress = static_cast<double>(i + 1) / static_cast<double>(frames);
    const float scale = 1.0f + (kRollPeakScale - 1.0f) * static_cast<float>(std::sin(M_PI * progress));
    context_.tweens.Scale(node_, scale, frameTime).SetEase(engine::Ease::Linear);
    co_await engine::WaitSeconds(start + frameTime * static_cast<double>(i + 1) - clock.GameTime());
  }
  node_.SetScale(1.0f);
  rolling_ = false;
  if (diceNumber >= 0 && diceNumber <= 6) face_.SetSprite(normalSprites[static_cast<size_t>(diceNumber)]);
  if (onDiceRolled) onDiceRolled(diceNumber);
}

void DiceController::SetDiceSprite(int value) {
  Reset(true);
  if (value >= 0 && value <= 6) face_.SetSprite(normalSprites[static_cast<size_t>(value)]);
}

void DiceController::Reset(bool isDefaultImage) {
  diceNumber_ = 0;
  SetIsInteractable(false);
  if (isDefaultImage) face_.SetSprite(normalSprites[0]);
}

}  // namespace ludo::table
