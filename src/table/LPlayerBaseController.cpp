/*
 * Turns a player record into what one seat shows, and keeps the values beside the nodes so they
 * can be read back. SetData runs SetAsActive first, which shows the panels and, through
 * ResetComponent and HideTurn, clears the last turn; only then are the record's values written.
 * SetAsDefault goes the other way, hiding the panels and ending in ResetData. MoveToPlace stands
 * apart: it moves the parts to another place's anchors and leaves the player's data alone.
 */
#include "table/LPlayerBaseController.h"

#include "base/Strings.h"
#include "records/Read.h"
#include "table/HomePanel.h"

namespace ludo::table {
namespace {

constexpr size_t kNameLength = 13;
constexpr double kProfileTurn = 0.2;

void Show(engine::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

// Moves one node, at once or over time. With a time of zero or less no tween is made and nothing
// is added to moves; otherwise the tween is stored there so that the next MoveToPlace can kill it.
void Place(std::vector<engine::TweenPtr>& moves, TableContext& context, engine::Node* node, engine::Vec2 to,
           double time) {
  if (!node) return;
  if (time <= 0) {
    node->SetAnchoredPosition(to);
    return;
  }
  moves.push_back(context.tweens.Move(*node, to, time).SetEase(engine::Ease::OutQuad).Ptr());
}

}  // namespace

// The length alone decides: "user-profile", set by ResetData, has 12 characters and is returned
// unchanged.
std::string PicturePath(const std::string& picture) {
  if (picture.size() <= 6) return "Default/User/" + picture;
  return picture;
}

// The die, its face and the hand are dereferenced here, so those three parts must be set; the
// other nodes and the timer may be null.
LPlayerBaseController::LPlayerBaseController(SeatParts parts, TableContext& context, rules::Rng& rng,
                                             ActionTimer* timer)
    : parts_(parts), context_(context), timer_(timer) {
  dice_ = std::make_unique<DiceController>(*parts_.dice, *parts_.diceFace, context_, rng);
  hand_ = std::make_unique<HandIcon>(*parts_.hand, context_);
  Show(parts_.localTurnBanner, false);
}

LPlayerBaseController::~LPlayerBaseController() {
  if (banner_) banner_->Kill();
}

// Parses the stored text anew on each call; text that can't be read gives nullopt.
std::optional<records::HudDataModel> LPlayerBaseController::GetHudData() const {
  auto hud = records::ReadMessage<records::HudDataModel>(hudData_);
  if (!hud) return std::nullopt;
  return *hud;
}

void LPlayerBaseController::SetPosition(int position) {
  position_ = position;
  if (parts_.positionLabel) parts_.positionLabel->SetText(std::to_string(position));
}

// A missing name leaves the old name and label in place. The full name is kept in name_, and only
// the label is shortened.
void LPlayerBaseController::SetName(const std::optional<std::string>& name) {
  if (!name) return;
  name_ = *name;
  if (parts_.name) parts_.name->SetText(strings::ToShortner(*name, kNameLength));
}

void LPlayerBaseController::SetProfilePic(const std::string& address) {
  profilePicUrl_ = address;
  if (parts_.profilePic) parts_.profilePic->SetSprite(PicturePath(address));
}

void LPlayerBaseController::SetCoins(int64_t coins) {
  coins_ = coins;
  if (parts_.coins) parts_.coins->SetText(std::to_string(coins));
}

void LPlayerBaseController::SetIsReady(bool ready) {
  isReady_ = ready;
  Show(parts_.readyPanel, ready);
}

void LPlayerBaseController::SetActionTimeLayerIsActive(bool active) {
  Show(parts_.actionTimeLayer, active);
  if (timer_) timer_->SetTimerActive(active);
}

// The pips are dimmed whether the panel is shown or hidden, so it never reappears with pips lit
// from before.
void LPlayerBaseController::SetActiveSkipTurnOption(bool active) {
  Show(parts_.skipTurnPanel, active);
  ResetSkipTurnOption();
}

// Hides all the pips, then shows the first count of them: 2 shows pips 0 and 1, 6 shows four, and
// 0 or less shows none. Brightness is left to SetSkipTurn.
void LPlayerBaseController::SetMaxSkipTurn(int count) {
  for (engine::Image* pip : parts_.skipTurnToggles) Show(pip, false);
  for (int i = 0; i < count && i < 4; ++i) Show(parts_.skipTurnToggles[static_cast<size_t>(i)], true);
}

void LPlayerBaseController::SetSkipTurn(int index) {
  if (index < 0 || index >= 4) return;
  pipOn_[static_cast<size_t>(index)] = true;
  if (auto* pip = parts_.skipTurnToggles[static_cast<size_t>(index)]) pip->SetOpacity(1);
}

void LPlayerBaseController::ResetSkipTurnOption() {
  pipOn_ = {};
  for (engine::Image* pip : parts_.skipTurnToggles) {
    if (pip) pip->SetOpacity(0.35f);
  }
}

bool LPlayerBaseController::IsShownSkipPip(int index) const {
  const engine::Image* pip = parts_.skipTurnToggles[static_cast<size_t>(index)];
  return pip && pip->ActiveSelf();
}

void LPlayerBaseController::SetPlayerColor(records::PinColor color) {
  playerColor_ = color;
  SetPawnColor(color);
}

// Without a profile panel the hand isn't turned either. A turn still running is killed first, so
// that two tweens don't drive the same rotation.
void LPlayerBaseController::SetProfileRotation(float degrees) {
  if (!parts_.profilePanel) return;
  if (profileTurn_) profileTurn_->Kill();
  profileTurn_ = context_.tweens.Rotate(*parts_.profilePanel, degrees, kProfileTurn).SetEase(engine::Ease::Linear).Ptr();
  // The hand turns over about the horizontal axis by the angle (and by twice the angle about the
  // screen's axis, a full turn that leaves it as it is), so a far-side seat reads it upside down.
  hand_->TurnOver(degrees, kProfileTurn);
}

// The home position and colour keep their values; MoveToPlace and SetPlayerColor set those.
void LPlayerBaseController::ResetData() {
  userId_.clear();
  name_.clear();
  if (parts_.name) parts_.name->SetText("");
  SetCoins(0);
  SetProfilePic("user-profile");
  isPlayer_ = false;
  SetIsReady(false);
  isMine_ = false;
  isPlaying_ = false;
  ResetSkipTurnOption();
  SetActionTimeLayerIsActive(false);
}

void LPlayerBaseController::SetAsDefault() {
  Show(parts_.profilePanel, false);
  Show(parts_.takeSeatPanel, false);
  Show(parts_.dicePanel, false);
  Show(parts_.diceNumberPanel, false);
  Show(parts_.dice, false);  // an empty seat shows no die
  Show(parts_.skipTurnPanel, false);
  dice_->Reset(true);
  ResetData();
}

void LPlayerBaseController::SetAsActive() {
  Show(parts_.profilePanel, true);
  Show(parts_.takeSeatPanel, false);
  Show(parts_.dicePanel, true);
  Show(parts_.diceNumberPanel, true);
  Show(parts_.dice, true);
  SetActiveSkipTurnOption(true);
  ResetComponent();
}

void LPlayerBaseController::ResetComponent() {
  HideTurn();
  ResetSkipTurnOption();
  dice_->Reset(true);
}

// SetAsActive has to come first: its resets would otherwise wipe turn display set up after the
// data. A missing id or picture becomes an empty string, while a missing name goes through SetName
// and changes nothing.
void LPlayerBaseController::SetData(const records::LPlayerData& data) {
  SetAsActive();
  isPlayer_ = true;
  isBot_ = data.IsBot;
  isCanBuyEvenOdd_ = data.IsCanBuyEO;
  SetPosition(data.Pos);
  userId_ = data.UserId.value_or("");
  SetName(data.Name);
  SetCoins(data.Coins);
  SetProfilePic(data.PicUrl.value_or(""));
  state_ = data.state;
  if (state_ == records::PlayerState::ACTIVE) SetActiveSkipTurnOption(true);
  hudData_ = data.HudData.value_or("");
}

void LPlayerBaseController::HideTurn() {
  hand_->SetActive(false);
  // The tween is killed before the scale is put back to 1, or a later step of it could overwrite
  // that scale.
  if (banner_) banner_->Kill();
  banner_.reset();
  if (parts_.localTurnBanner) {
    parts_.localTurnBanner->SetScale(1.0f);
    parts_.localTurnBanner->SetActive(false);
  }
  SetActionTimeLayerIsActive(false);
}

void LPlayerBaseController::MoveToPlace(const LPlayerPositionController& place, double time) {
  // Moves left from an earlier call are killed first, so a seat turned again midway heads only for
  // the new place.
  for (auto& move : placeMoves_) move->Kill();
  placeMoves_.clear();
  auto& none = placeMoves_;
  Place(none, context_, parts_.profilePanel, place.GetPosition(), time);
  Place(none, context_, parts_.dicePanel, place.GetDicePanelPosition(), time);
  Place(none, context_, parts_.dice, place.GetDicePosition(), time);
  Place(none, context_, parts_.diceNumberPanel, place.GetDiceNumberPanelPosition(), time);
  Place(none, context_, parts_.readyPanel, place.GetReadyPanelPosition(), time);
  Place(none, context_, parts_.skipTurnPanel, place.GetSkipTurnPanelPosition(), time);
  Place(none, context_, parts_.localTurnBanner, place.GetDicePanelPosition(), time);
  // The name panel may be the same node as the profile panel, which has already been moved above.
  // A separate one takes only the x of the ready panel's anchor and keeps its own height.
  if (parts_.namePanel && parts_.namePanel != parts_.profilePanel) {
    engine::Vec2 at = parts_.namePanel->AnchoredPosition();
    at.x = place.GetReadyPanelPosition().x;
    Place(none, context_, parts_.namePanel, at, time);
  }
  hand_->SetPosition(place.GetNumbersAlign() == NumbersAlign::LEFT, place.GetHandIconPosition(),
                     place.GetHandIconAnimPosition());
  chatAlignment_ = place.GetChatPanelPosition();
  // Set at once, even while the parts are still sliding. SyncGameData picks the home panel by
  // HomePosition(), so pawns are placed by the new index straight away.
  homePosition_ = place.Index();
}

}  // namespace ludo::table
