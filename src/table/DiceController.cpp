#include "table/DiceController.h"


namespace ludo::table {
namespace {

constexpr double kFrameTime = 0.01;
constexpr float kScaleStep = 1.0f / 13.0f;
constexpr float kMaxScale = 1.5f;

}  // namespace

DiceController::DiceController(engine::Button& node, engine::Image& face, TableContext& context, rules::Rng& rng)
    : node_(node), face_(face), context_(context), rng_(rng) {
  for (int v = 0; v <= 6; ++v) normalSprites[static_cast<size_t>(v)] = "GamePlay/Dice/" + std::to_string(v);
  // Fourteen frames: seven growing steps of 1/13 past 1.5, seven shrinking back to 1.
  for (int f = 0; f < 14; ++f) rollingSprites.push_back("GamePlay/DiceRoll/" + std::to_string(f % 8));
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
  float scale = 1;
  bool shrinking = false;
  for (const std::string& frame : rollingSprites) {
    face_.SetSprite(frame);
    if (scale <= kMaxScale && !shrinking) {
      scale += kScaleStep;
    } else {
      shrinking = true;
      scale -= kScaleStep;
    }
    context_.tweens.Scale(node_, scale, kFrameTime).SetEase(engine::Ease::Linear);
    co_await engine::WaitSeconds(kFrameTime);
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
