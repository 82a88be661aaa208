#pragma once
// The in-game presentation pieces the table flow drives (start countdown, your-turn marker,
// waiting message, result dialog, the way back to the lobby). The game scene hands in the real
// ones; every call is optional, so a table without presentation still plays.
#include <functional>
#include <string>
#include <vector>

#include "records/GameEventRecords.h"
#include "records/TableRecords.h"
#include "table/TableChatTypes.h"

namespace ludo::table {

// What the game menu's entries do.
struct GameMenuActions {
  std::function<void()> rules;
  std::function<void()> exit;
  std::function<void()> removePlayer;  // games passed round the phone only
};

// A seat of the remove-player dialog: its table position, who sits there and whether they still
// play (a seat no longer playing shows an empty row that cannot be pressed).
struct RemovePlayerRow {
  int Pos = 0;
  std::string UserId;
  std::string Name;
  records::PinColor Color = records::PinColor::red;  // the seat's colour on the board
  bool IsPlaying = false;
};

class GamePresentation {
 public:
  virtual ~GamePresentation() = default;
  virtual void ShowGameStart() {}
  virtual void SetYourTurnActive(bool /*active*/) {}
  virtual void HideWaitingMessage() {}
  virtual void ShowResult(const std::vector<records::LWinningDataModel>& /*ranked*/,
                          std::function<void()> /*onBackToLobby*/, bool /*isLocalGame*/,
                          bool /*isPassAndPlay*/) {}
  virtual void LoadLobby() {}
  // Asks the player whether to leave the game; `leave` runs only on yes.
  virtual void ConfirmLeave(std::function<void()> leave) { leave(); }

  // Online tables. The matchmaking screen: seat cards by index (0 is the local player), the
  // room's countdown, and the bet collection that ends by calling `done`.
  virtual void InitSearching(const records::TableInfoModel& /*table*/) {}
  virtual void SetSearchingActive(bool /*active*/) {}
  virtual bool IsSearchingActive() const { return false; }
  virtual void OnJoinPlayer(int /*card*/, const std::string& /*picUrl*/, const std::string& /*name*/) {}
  virtual void OnLeftPlayer(int /*card*/) {}
  virtual void SetRoomTimer(int /*seconds*/) {}
  virtual void OnSearchingGameStart(std::function<void()> done) { done(); }
  // The message strip: a passing message, and a standing one (hidden by HideWaitingMessage).
  virtual void ShowToast(const std::string& /*message*/, bool /*autoHide*/) {}
  virtual void ShowGameWaitingToast(const std::string& /*message*/, int /*seconds*/) {}
  // The private-room dialog (room code, time left, back to the lobby).
  virtual void ShowPrivateRoom(int /*seconds*/, const std::string& /*roomCode*/, std::function<void()> /*onBack*/) {}
  virtual void HidePrivateRoom() {}
  // The ready button: shown or hidden, its state, and the press handed to the flow.
  virtual void SetReadyButtonActive(bool /*active*/) {}
  virtual void SetReadyButtonIsReady(bool /*ready*/) {}
  virtual bool ReadyButtonIsReady() const { return false; }
  virtual void SetReadyPressed(std::function<void()> /*pressed*/) {}
  // The game's identifier on the table, and the auto-roll toggle (shown or hidden, its changes).
  virtual void SetHandId(const std::string& /*handId*/) {}
  virtual void SetAutoRollToggleActive(bool /*active*/) {}
  virtual bool AutoRollOn() const { return false; }
  virtual void SetAutoRollChanged(std::function<void(bool)> /*changed*/) {}
  // The common loader over the table ("" for no words), and the sync indicator over the board.
  virtual void ShowLoader(const std::string& /*text*/) {}
  virtual void HideLoader() {}
  virtual void SetSyncLoaderActive(bool /*active*/) {}
  // Hides the common exit-game dialog (the game ended under it).
  virtual void HideExitDialog() {}

  // Even-odd and auto-roll.
  // The even-odd panel: shown or hidden, the uses left, its two toggles (usable or not; switched
  // off with their changes handed on), the buy button's press and the toggles' changes; and the
  // purchase's confirmation, whose first button runs `subscribe`.
  virtual void SetEvenOddPanelActive(bool /*active*/) {}
  virtual void SetEvenOddCount(int /*count*/) {}
  virtual void SetEvenOddTogglesInteractable(bool /*interactable*/) {}
  virtual bool EvenOddTogglesInteractable() const { return false; }
  virtual void SwitchEvenOddTogglesOff() {}
  virtual bool EvenOn() const { return false; }
  virtual bool OddOn() const { return false; }
  virtual void SetEvenOddHandlers(std::function<void()> /*buy*/, std::function<void()> /*changed*/) {}
  virtual void ConfirmEvenOddPurchase(const std::string& /*title*/, const std::string& /*message*/,
                                      const std::string& /*subscribe*/, const std::string& /*cancel*/,
                                      std::function<void()> /*onSubscribe*/) {}

  // Chat, emoji and the player card.
  // The chat button: shown or hidden, drawn full (chat on) or faded (off), and its press.
  virtual void SetChatButtonActive(bool /*active*/) {}
  virtual void SetChatButtonOn(bool /*chatOn*/) {}
  virtual void SetChatPressed(std::function<void()> /*pressed*/) {}
  // The chat dialog; `send` gets each message to broadcast, its digits already starred.
  virtual void OpenChat(std::function<void(const std::string&)> /*send*/) {}
  // Asks whether to switch a setting on; `yes` runs only on yes.
  virtual void ConfirmSetting(const std::string& /*title*/, const std::string& /*message*/,
                              std::function<void()> /*yes*/) {}
  // A bubble beside a seat's card, replacing the one shown at that place.
  virtual void ShowChatBubble(const ChatBubblePlace& /*place*/, const std::string& /*text*/) {}
  // An emoji flying from one seat's picture to another's (points on the full canvas), then playing.
  virtual void FlyEmoji(engine::Vec2 /*from*/, engine::Vec2 /*to*/, records::Emoji /*emoji*/) {}
  // The card of a seated player; `chosen` gets the emoji picked there and its cost in coins.
  virtual void OpenPlayerHud(const PlayerHudInfo& /*player*/,
                             std::function<void(records::Emoji, int)> /*chosen*/) {}

  // Game menu.
  // The table's menu for a game of `type`; `actions` say what its entries do (an empty one hides
  // its entry). The settings entry opens the settings screen itself.
  virtual void ShowGameMenu(records::GameType /*type*/, GameMenuActions /*actions*/) {}
  virtual void HideGameMenu() {}
  virtual bool IsGameMenuShown() const { return false; }
  // The remove-player dialog: a row per seat position 0..3 (rows not listed are hidden); a row's
  // button hands the player's user id to `remove`.
  virtual void ShowRemovePlayer(const std::vector<RemovePlayerRow>& /*rows*/,
                                std::function<void(const std::string& userId)> /*remove*/) {}
  virtual void HideRemovePlayer() {}
  virtual bool IsRemovePlayerShown() const { return false; }

  // Private room.

};

}  // namespace ludo::table
