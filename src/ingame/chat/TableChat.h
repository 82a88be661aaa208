#pragma once
// The table's chat and emoji on the screen: the chat button (faded while chat is off), the
// bubbles beside the seats (one per seat: a new message replaces the one shown), the emoji flying
// from seat to seat, the chat dialog and the player card. The table flow decides what to show;
// this draws it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Event.h"
#include "ingame/chat/ChatDialogController.h"
#include "ingame/chat/ChatPanelItem.h"
#include "ingame/chat/EmojiItem.h"
#include "ingame/chat/PlayerHudDialogController.h"
#include "table/TableChatTypes.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

inline constexpr const char* kChatLayerLayout = "game/ChatLayer";

class TableChat {
 public:
  static constexpr double kFlightTime = 0.3;
  static constexpr float kChatOffOpacity = 0.4f;
  static constexpr double kButtonFade = 0.1;

  // The button, bubbles and emoji go under `screen`, the dialog and the card under `modal`.
  TableChat(engine::Node& screen, engine::Node& modal, table::TableContext& context,
            const engine::LayoutLoader* layouts, PlayerHudDialogController::ConfirmEmoji confirmEmoji = {});
  ~TableChat();
  TableChat(const TableChat&) = delete;
  TableChat& operator=(const TableChat&) = delete;

  void SetButtonActive(bool active);
  void SetButtonOn(bool chatOn);
  void SetPressed(std::function<void()> pressed) { pressed_ = std::move(pressed); }
  void OpenChat(std::function<void(const std::string&)> send) { dialog_->InitDialog(std::move(send)); }
  void ShowBubble(const table::ChatBubblePlace& place, const std::string& text);
  void FlyEmoji(engine::Vec2 from, engine::Vec2 to, records::Emoji emoji);
  void OpenPlayerHud(const table::PlayerHudInfo& player, PlayerHudDialogController::EmojiChosen chosen) {
    hud_->InitDialog(player, std::move(chosen));
  }

  // Closes the chat dialog and the player card; whether one of them was open.
  bool CloseDialogs();

  engine::Button& BtnChat() const { return *button_; }
  ChatDialogController& Dialog() const { return *dialog_; }
  PlayerHudDialogController& Hud() const { return *hud_; }
  // The bubble shown at a screen place, or null.
  const ChatPanelItem* BubbleAt(int place) const;
  size_t FlyingEmoji() const { return flights_.size(); }
  engine::Node& EmojiParent() const { return *emojiParent_; }

 private:
  struct Flight {
    engine::Image* node = nullptr;
    std::unique_ptr<EmojiItem> item;
  };
  void Land(Flight* flight);

  table::TableContext& context_;
  engine::Button* button_;
  engine::Node* bubbles_;
  engine::Node* emojiParent_;
  engine::Image* bubbleModel_;
  engine::Image* emojiModel_;
  std::unique_ptr<ChatDialogController> dialog_;
  std::unique_ptr<PlayerHudDialogController> hud_;
  std::map<int, std::unique_ptr<ChatPanelItem>> bubblesAt_;
  std::vector<std::unique_ptr<Flight>> flights_;
  std::function<void()> pressed_;
  engine::Subscription click_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::ingame
