/*
 * Declares the common base of a seat, which keeps player values and seat parts in step. Inline
 * setters only store a value, while those defined in the source file also update the nodes. A
 * derived class supplies the pawn side through two pure virtual methods and may extend the virtual
 * steps that fill, clear and reset the seat. The die and hand controllers are owned here; the
 * nodes, context and timer are borrowed.
 */
#pragma once
// A seat at the table: the player sitting there (name, picture, coins, state, rank, colour) and
// the seat's visual parts (profile card, die, hand, turn banner, skip-turn pips, timer, ready
// mark). The table uses two of its states: unoccupied (`SetAsDefault`) and playing (`SetAsActive`).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "records/PlayerRecords.h"
#include "records/UserRecords.h"
#include "table/ActionTimer.h"
#include "table/DiceController.h"
#include "table/HandIcon.h"
#include "table/LPlayerPositionController.h"
#include "table/TableContext.h"

namespace ludo::table {

// Raw pointers to the seat's nodes, null until filled in. The constructor takes a copy, so
// changing the original struct later has no effect on the seat.
struct SeatParts {
  engine::Node* root = nullptr;
  engine::Node* profilePanel = nullptr;
  engine::Image* profilePic = nullptr;
  engine::Text* name = nullptr;
  engine::Node* namePanel = nullptr;
  engine::Text* coins = nullptr;
  engine::Text* positionLabel = nullptr;
  engine::Button* profileButton = nullptr;
  engine::Node* takeSeatPanel = nullptr;
  engine::Node* dicePanel = nullptr;
  engine::Button* dice = nullptr;
  engine::Image* diceFace = nullptr;
  engine::Node* diceNumberPanel = nullptr;
  engine::Node* skipTurnPanel = nullptr;
  // The size of four matches the bounds in SetMaxSkipTurn and SetSkipTurn and the size of pipOn_;
  // change them together.
  std::array<engine::Image*, 4> skipTurnToggles{};
  engine::Image* localTurnBanner = nullptr;
  engine::Image* hand = nullptr;
  engine::Node* actionTimeLayer = nullptr;
  engine::Node* readyPanel = nullptr;
};

// "1" -> "Default/User/1": a stored picture of six characters or fewer names a built-in picture.
std::string PicturePath(const std::string& picture);

// Can't be copied, since two seats would then drive the same nodes and the die and hand have a
// single owner.
class LPlayerBaseController {
 public:
  LPlayerBaseController(SeatParts parts, TableContext& context, rules::Rng& rng, ActionTimer* timer = nullptr);
  virtual ~LPlayerBaseController();
  LPlayerBaseController(const LPlayerBaseController&) = delete;
  LPlayerBaseController& operator=(const LPlayerBaseController&) = delete;

  records::PlayerState State() const { return state_; }
  // Records the state without changing what is shown; SetAsDefault and SetAsActive do that.
  void SetState(records::PlayerState state) { state_ = state; }
  int Rank() const { return rank_; }
  void SetRank(int rank) { rank_ = rank; }
  int HomePosition() const { return homePosition_; }
  // Holds only until the next MoveToPlace, which overwrites it with the place's index.
  void SetHomePosition(int home) { homePosition_ = home; }
  int Position() const { return position_; }
  void SetPosition(int position);
  bool IsPlayer() const { return isPlayer_; }
  void SetIsPlayer(bool v) { isPlayer_ = v; }
  bool IsMine() const { return isMine_; }
  void SetIsMine(bool v) { isMine_ = v; }
  bool IsPlaying() const { return isPlaying_; }
  void SetIsPlaying(bool v) { isPlaying_ = v; }
  const std::string& Name() const { return name_; }
  const std::string& UserId() const { return userId_; }
  void SetUserId(std::string id) { userId_ = std::move(id); }
  const std::string& ProfilePicUrl() const { return profilePicUrl_; }
  bool IsBot() const { return isBot_; }
  void SetIsBot(bool v) { isBot_ = v; }
  bool IsCanBuyEvenOdd() const { return isCanBuyEvenOdd_; }
  void SetIsCanBuyEvenOdd(bool v) { isCanBuyEvenOdd_ = v; }
  int64_t Coins() const { return coins_; }
  bool IsReady() const { return isReady_; }
  records::PinColor PlayerColor() const { return playerColor_; }
  ChatPanel ChatAlignment() const { return chatAlignment_; }
  void SetChatAlignment(ChatPanel side) { chatAlignment_ = side; }
  std::optional<records::HudDataModel> GetHudData() const;

  void SetName(const std::optional<std::string>& name);
  void SetProfilePic(const std::string& address);
  void SetCoins(int64_t coins);
  void SetIsReady(bool ready);
  void SetActionTimeLayerIsActive(bool active);
  void SetActiveSkipTurnOption(bool active);
  void SetMaxSkipTurn(int count);
  void SetSkipTurn(int index);
  void ResetSkipTurnOption();
  virtual void SetIsEnablePinIndex(bool enable) = 0;
  // SetPlayerColor stores the colour and then calls this, so the override does the recolouring of
  // the pawns.
  virtual void SetPawnColor(records::PinColor color) = 0;
  void SetPlayerColor(records::PinColor color);
  void SetProfileRotation(float degrees);
  void ResetData();

  // These steps call one another: SetData runs SetAsActive, that runs ResetComponent, and that
  // runs HideTurn. An override therefore also runs inside the outer steps, and should call the
  // base version to keep the panels, pips and timer in step.
  virtual void SetAsDefault();
  virtual void SetAsActive();
  virtual void ResetComponent();
  virtual void SetData(const records::LPlayerData& data);
  virtual void HideTurn();

  // Seat turning (`SetPlayersTransformPosition`): moves the parts to a place's anchors.
  void MoveToPlace(const LPlayerPositionController& place, double time);

  DiceController& diceController() { return *dice_; }
  HandIcon& handIcon() { return *hand_; }
  const SeatParts& Parts() const { return parts_; }
  // Tells whether a pip is shown, not whether it is lit. The index must be from 0 to 3.
  bool IsShownSkipPip(int index) const;

 protected:
  SeatParts parts_;
  // Held by reference, so the context must outlive the seat.
  TableContext& context_;
  ActionTimer* timer_;
  std::unique_ptr<DiceController> dice_;
  std::unique_ptr<HandIcon> hand_;
  // Null while no banner animation is held; HideTurn kills it and clears it, and the destructor
  // kills it too.
  engine::TweenPtr banner_;
  engine::TweenPtr profileTurn_;
  // Tweens started by the latest MoveToPlace. Finished ones stay in the list until the next call
  // clears it.
  std::vector<engine::TweenPtr> placeMoves_;

 private:
  records::PlayerState state_ = records::PlayerState::INACTIVE;
  int rank_ = 0;
  // Stays -1 until MoveToPlace or SetHomePosition gives the seat a place.
  int homePosition_ = -1;
  int position_ = -1;
  bool isPlayer_ = false;
  bool isMine_ = false;
  bool isPlaying_ = false;
  std::string name_;
  std::string userId_;
  // The picture as it was given, before PicturePath turns it into a sprite path.
  std::string profilePicUrl_;
  bool isBot_ = false;
  bool isCanBuyEvenOdd_ = true;
  int64_t coins_ = 0;
  bool isReady_ = false;
  // Kept as raw text and parsed only when GetHudData is called.
  std::string hudData_;
  ChatPanel chatAlignment_ = ChatPanel::RIGHT;
  records::PinColor playerColor_ = records::PinColor::red;
  std::array<bool, 4> pipOn_{};
};

}  // namespace ludo::table
