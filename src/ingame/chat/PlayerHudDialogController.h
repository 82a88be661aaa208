#pragma once
// The player card of the table: a seated player's picture, "name (id)", coins and statistics,
// and a row of emoji to send to that player. The card only reports the emoji chosen and its cost;
// the table sends it. With the emoji setting off a tap asks to switch it on first and sends
// nothing; after "Yes" the next tap sends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "ingame/chat/EmojiItem.h"
#include "shell/dialogs/DialogBase.h"
#include "shell/dialogs/PopDialog.h"
#include "table/TableChatTypes.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

inline constexpr const char* kPlayerHudLayout = "game/PlayerHud";

// Coins one emoji costs. Emoji are free at this table: the card says so ("chat.emoji_free") and
// the table's balance check compares with this.
inline constexpr int kEmojiCost = 0;

// "55" -> "55%"; a rate that already carries its sign keeps the one it has.
std::string WinRateText(const std::string& winR);

class PlayerHudDialogController : public shell::DialogBase {
 public:
  using EmojiChosen = std::function<void(records::Emoji, int cost)>;
  // Asks whether to switch the emoji setting on; `yes` runs on yes. Empty: the common dialog.
  using ConfirmEmoji = std::function<void(std::function<void()> yes)>;

  PlayerHudDialogController(engine::Node& parent, table::TableContext& context, const engine::LayoutLoader* layouts,
                            ConfirmEmoji confirm = {});

  void InitDialog(const table::PlayerHudInfo& player, EmojiChosen OnClickEmoji);
  void SetActive(bool active);

  engine::Text& txtName() const { return *txtName_; }
  engine::Text& txtCoin() const { return *txtCoin_; }
  engine::Text& txtWinRateValue() const { return *txtWinRate_; }
  engine::Text& txtTotalEarningValue() const { return *txtEarning_; }
  engine::Image& ImgProfilePic() const { return *picture_; }
  const std::vector<std::unique_ptr<EmojiItem>>& emojiItems() const { return emojiItems_; }
  engine::Button& EmojiButton(size_t index) const { return *emojiButtons_.at(index); }

 private:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void OnEmoji(records::Emoji emoji);

  table::TableContext& context_;
  ConfirmEmoji confirm_;
  engine::Image* picture_;
  engine::Text* txtName_;
  engine::Text* txtCoin_;
  engine::Text* txtEarning_;
  engine::Text* txtWinRate_;
  engine::Text* txt2PlayerWin_;
  engine::Text* txt4PlayerWin_;
  engine::Text* txtPrivateTableWin_;
  engine::Button* btnClose_;
  engine::Button* btnOff_;
  std::vector<engine::Button*> emojiButtons_;
  std::vector<std::unique_ptr<EmojiItem>> emojiItems_;
  EmojiChosen onClickEmoji_;
  std::unique_ptr<shell::PopDialog> pop_;
};

}  // namespace ludo::ingame
