#pragma once
// One speech bubble beside a seat: the message as plain text (a player's words are never read
// as markup) and its own end 4 s later, counted in real time so a slowed or paused game does not
// keep it up.
#include <functional>
#include <string>

#include "engine/Image.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::ingame {

class ChatPanelItem {
 public:
  static constexpr double kShownFor = 4.0;  // real seconds

  // `bubble` is this bubble's own copy of the template; `gone` is called once it has ended by
  // itself (its node is destroyed by then).
  ChatPanelItem(engine::Image& bubble, table::TableContext& context, std::function<void()> gone);
  ~ChatPanelItem();  // destroys the bubble's node at once
  ChatPanelItem(const ChatPanelItem&) = delete;
  ChatPanelItem& operator=(const ChatPanelItem&) = delete;

  void ShowMessage(const std::string& message);

  engine::Image& imgChatBg() const { return bubble_; }
  engine::Text& TxtMessage() const { return *text_; }

 private:
  engine::Image& bubble_;
  engine::Text* text_;
  table::TableContext& context_;
  std::function<void()> gone_;
};

}  // namespace ludo::ingame
