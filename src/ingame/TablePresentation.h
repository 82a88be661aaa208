#pragma once
// The in-game presentation as the table flow drives it: the start countdown, the your-turn
// marker, the result dialog and the way back; on online tables also the matchmaking screen, the
// message strip, the ready button, the game's identifier, the auto-roll switch and the sync
// indicator.
#include <functional>
#include <memory>

#include "engine/Toggle.h"
#include "ingame/GameStartController.h"
#include "ingame/GameWinDialogController.h"
#include "ingame/YourTurnItem.h"
#include "ingame/chat/TableChat.h"
#include "ingame/menu/GameMenuController.h"
#include "ingame/menu/RemovePlayerDialogController.h"
#include "ingame/online/ButtonReady.h"
#include "ingame/online/EvenOddPanel.h"
#include "ingame/online/GameMessage.h"
#include "ingame/online/PrivateRoomInfoDialogController.h"
#include "ingame/online/SearchingPanelController.h"
#include "table/GamePresentation.h"

namespace ludo::ingame {

// What the presentation reaches outside the table; empty members use the running game's.
struct PresentationHooks {
  SearchingSound sound;
  ShareScreenshot share;
  PrivateRoomInfoDialogController::Confirm confirm_leave_room;  // empty: the common confirmation
  // Opens a screen by name over the table (the menu's settings); empty: "Coming soon".
  OpenScreen openScreen;
};

class TablePresentation : public table::GamePresentation {
 public:
  // `screen` and `modal` are full-canvas nodes above the table: the game screen's layout
  // (kGameScreenLayout), the matchmaking screen and the message strip go under `screen`, the
  // result dialog under `modal`. `layouts` loads them (null: table::GameLayouts()). `loadLobby`
  // leaves the scene. Throws engine::BindError naming a part the layouts lack.
  TablePresentation(engine::Node& screen, engine::Node& modal, table::TableContext& context, std::string userId,
                    std::function<void()> loadLobby, const engine::LayoutLoader* layouts = nullptr,
                    PresentationHooks hooks = {});
  ~TablePresentation() override;

  void ShowGameStart() override { gameStart_->SetActive(true); }
  void SetYourTurnActive(bool active) override { yourTurn_->SetActive(active); }
  void HideWaitingMessage() override { message_->HideGameWaitingToast(); }
  void ShowResult(const std::vector<records::LWinningDataModel>& ranked, std::function<void()> onBackToLobby,
                  bool isLocalGame, bool isPassAndPlay) override {
    result_->InitDialog(ranked, std::move(onBackToLobby), isLocalGame, isPassAndPlay);
  }
  void LoadLobby() override {
    if (loadLobby_) loadLobby_();
  }
  // The common confirmation dialog: "Exit" / "Do you want to leave this game?".
  void ConfirmLeave(std::function<void()> leave) override;

  void InitSearching(const records::TableInfoModel& table) override { searching_->InitDialog(table); }
  void SetSearchingActive(bool active) override { searching_->SetActive(active); }
  bool IsSearchingActive() const override { return searching_->IsActive(); }
  void OnJoinPlayer(int card, const std::string& picUrl, const std::string& name) override {
    searching_->OnJoinPlayer(card, picUrl, name);
  }
  void OnLeftPlayer(int card) override { searching_->OnLeftPlayer(card); }
  void SetRoomTimer(int seconds) override { searching_->SetRoomTimer(seconds); }
  void OnSearchingGameStart(std::function<void()> done) override { searching_->OnGameStart(std::move(done)); }
  void ShowToast(const std::string& message, bool autoHide) override { message_->ShowToast(message, autoHide); }
  void ShowGameWaitingToast(const std::string& message, int seconds) override {
    message_->ShowGameWaitingToast(message, seconds);
  }
  // The private room's dialog: the code, the seconds left, and the way back (which asks first).
  void ShowPrivateRoom(int seconds, const std::string& roomCode, std::function<void()> onBack) override;
  void HidePrivateRoom() override;
  void SetReadyButtonActive(bool active) override { ready_->SetActive(active); }
  void SetReadyButtonIsReady(bool ready) override { ready_->SetIsReady(ready); }
  bool ReadyButtonIsReady() const override { return ready_->IsReady(); }
  void SetReadyPressed(std::function<void()> pressed) override { ready_->SetPressed(std::move(pressed)); }
  void SetHandId(const std::string& handId) override;
  void SetAutoRollToggleActive(bool active) override;
  bool AutoRollOn() const override { return autoRoll_->IsOn(); }
  void SetAutoRollChanged(std::function<void(bool)> changed) override { autoRollChanged_ = std::move(changed); }
  void ShowLoader(const std::string& text) override;
  void HideLoader() override;
  void SetSyncLoaderActive(bool active) override;
  void HideExitDialog() override;

  // Even-odd and auto-roll.
  void SetEvenOddPanelActive(bool active) override { evenOdd_->SetActive(active); }
  void SetEvenOddCount(int count) override { evenOdd_->SetCount(count); }
  void SetEvenOddTogglesInteractable(bool interactable) override { evenOdd_->SetTogglesInteractable(interactable); }
  bool EvenOddTogglesInteractable() const override { return evenOdd_->TogglesInteractable(); }
  void SwitchEvenOddTogglesOff() override { evenOdd_->SwitchTogglesOff(); }
  bool EvenOn() const override { return evenOdd_->EvenOn(); }
  bool OddOn() const override { return evenOdd_->OddOn(); }
  void SetEvenOddHandlers(std::function<void()> buy, std::function<void()> changed) override {
    evenOdd_->SetBuyPressed(std::move(buy));
    evenOdd_->SetChoiceChanged(std::move(changed));
  }
  void ConfirmEvenOddPurchase(const std::string& title, const std::string& message, const std::string& subscribe,
                              const std::string& cancel, std::function<void()> onSubscribe) override;
  EvenOddPanel& EvenOdd() { return *evenOdd_; }

  // Chat, emoji and the player card.
  void SetChatButtonActive(bool active) override { chat_->SetButtonActive(active); }
  void SetChatButtonOn(bool chatOn) override { chat_->SetButtonOn(chatOn); }
  void SetChatPressed(std::function<void()> pressed) override { chat_->SetPressed(std::move(pressed)); }
  void OpenChat(std::function<void(const std::string&)> send) override { chat_->OpenChat(std::move(send)); }
  void ConfirmSetting(const std::string& title, const std::string& message, std::function<void()> yes) override;
  void ShowChatBubble(const table::ChatBubblePlace& place, const std::string& text) override {
    chat_->ShowBubble(place, text);
  }
  void FlyEmoji(engine::Vec2 from, engine::Vec2 to, records::Emoji emoji) override { chat_->FlyEmoji(from, to, emoji); }
  void OpenPlayerHud(const table::PlayerHudInfo& player, std::function<void(records::Emoji, int)> chosen) override {
    chat_->OpenPlayerHud(player, std::move(chosen));
  }
  TableChat& Chat() { return *chat_; }

  // Game menu.
  void ShowGameMenu(records::GameType type, table::GameMenuActions actions) override {
    menu_->Show(type, std::move(actions));
  }
  void HideGameMenu() override { menu_->Hide(); }
  bool IsGameMenuShown() const override { return menu_->IsShown(); }
  void ShowRemovePlayer(const std::vector<table::RemovePlayerRow>& rows,
                        std::function<void(const std::string& userId)> remove) override {
    removePlayer_->Init(rows, std::move(remove));
  }
  void HideRemovePlayer() override { removePlayer_->Hide(); }
  bool IsRemovePlayerShown() const override { return removePlayer_->IsShown(); }

  GameStartController& GameStart() { return *gameStart_; }
  YourTurnItem& YourTurn() { return *yourTurn_; }
  GameWinDialogController& Result() { return *result_; }
  SearchingPanelController& Searching() { return *searching_; }
  GameMessage& Message() { return *message_; }
  PrivateRoomInfoDialogController& PrivateRoom() { return *privateRoom_; }
  ButtonReady& Ready() { return *ready_; }
  engine::Text& TxtHandId() { return *txtHandId_; }
  engine::Toggle& ToggleAutoRoll() { return *autoRoll_; }
  engine::Image& SyncLoader() { return *syncLoader_; }
  GameMenuController& GameMenu() { return *menu_; }
  RemovePlayerDialogController& RemovePlayer() { return *removePlayer_; }

 private:
  table::TableContext& context_;
  std::unique_ptr<GameStartController> gameStart_;
  std::unique_ptr<YourTurnItem> yourTurn_;
  std::unique_ptr<GameWinDialogController> result_;
  std::unique_ptr<SearchingPanelController> searching_;
  std::unique_ptr<PrivateRoomInfoDialogController> privateRoom_;
  std::unique_ptr<GameMessage> message_;
  std::unique_ptr<ButtonReady> ready_;
  std::unique_ptr<EvenOddPanel> evenOdd_;
  std::unique_ptr<TableChat> chat_;
  std::unique_ptr<GameMenuController> menu_;
  std::unique_ptr<RemovePlayerDialogController> removePlayer_;
  engine::Text* txtHandId_ = nullptr;
  engine::Toggle* autoRoll_ = nullptr;
  engine::Image* syncLoader_ = nullptr;
  std::function<void(bool)> autoRollChanged_;
  engine::Subscription autoRollSubscription_;
  std::function<void()> loadLobby_;
};

}  // namespace ludo::ingame
