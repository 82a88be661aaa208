/*
 * Fills the player card and passes on the emoji picked from it. The constructor pairs each emoji
 * button with an EmojiItem whose kind is the button's index, and AttachHandlers gives that kind to
 * the button's click. InitDialog stores the callback and writes the figures; a tap then reaches
 * OnEmoji, which either closes the card and calls back or asks to turn the emoji setting on. The
 * cost is only reported to the callback; no coins are taken here.
 */
#include "ingame/chat/PlayerHudDialogController.h"

#include "engine/LayoutLoader.h"
#include "ingame/online/PlayerPicture.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"
#include "table/TableView.h"

namespace ludo::ingame {
namespace {

// The layout needs EmojiButton0 to EmojiButton9, and each index is cast straight to
// records::Emoji, so the button order has to follow the enum's values.
constexpr int kEmojiKinds = 10;

engine::NodePtr LoadPlayerHud(const engine::LayoutLoader* layouts) {
  auto loaded = (layouts ? *layouts : table::GameLayouts()).Load(kPlayerHudLayout);
  if (!loaded) throw std::runtime_error("cannot build the player card: " + loaded.error().message);
  return std::move(loaded).value();
}

void CommonConfirmEmoji(std::function<void()> yes) {
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  // With no dialogs nobody can agree, so `yes` is not run and the setting stays off.
  if (dialogs == nullptr) return;
  dialogs->ShowConfirmationDialog(shell::Tr("chat.emoji_setting_title"), shell::Tr("chat.emoji_setting_message"),
                                  shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"), std::move(yes), nullptr);
}

}  // namespace

// "55" becomes "55%", while "55%" is kept as it is. An empty rate stays empty, so a missing figure
// does not show a lone percent sign.
std::string WinRateText(const std::string& winR) {
  if (winR.empty() || winR.back() == '%') return winR;
  return winR + "%";
}

// An empty `confirm` is replaced by the common dialog here, which lets OnEmoji call confirm_
// without checking it.
PlayerHudDialogController::PlayerHudDialogController(engine::Node& parent, table::TableContext& context,
                                                     const engine::LayoutLoader* layouts, ConfirmEmoji confirm)
    : DialogBase(LoadPlayerHud(layouts), parent), context_(context),
      confirm_(confirm ? std::move(confirm) : ConfirmEmoji(CommonConfirmEmoji)) {
  const engine::Binder bind = Bind();
  picture_ = bind.Bind<engine::Image>("ImgProfilePic");
  txtName_ = bind.Bind<engine::Text>("txtName");
  txtCoin_ = bind.Bind<engine::Text>("txtCoin");
  txtEarning_ = bind.Bind<engine::Text>("txtTotalEarningValue");
  txtWinRate_ = bind.Bind<engine::Text>("txtWinRateValue");
  txt2PlayerWin_ = bind.Bind<engine::Text>("txt2PlayerWinValue");
  txt4PlayerWin_ = bind.Bind<engine::Text>("txt4PlayerWinValue");
  txtPrivateTableWin_ = bind.Bind<engine::Text>("txtPrivateTableWin");
  btnClose_ = bind.Bind<engine::Button>("BtnClose");
  btnOff_ = bind.Bind<engine::Button>("BtnOff");
  for (int i = 0; i < kEmojiKinds; ++i) {
    engine::Button* button = bind.Bind<engine::Button>("EmojiButton" + std::to_string(i));
    emojiButtons_.push_back(button);
    // The icon is looked up inside its own button, because the same name "ImgIcon" is used for
    // every kind.
    auto item = std::make_unique<EmojiItem>(*engine::Binder(*button).Bind<engine::Image>("ImgIcon"), context_,
                                            static_cast<records::Emoji>(i));
    item->SetEmojiSprites(static_cast<records::Emoji>(i));
    emojiItems_.push_back(std::move(item));
  }
  pop_ = std::make_unique<shell::PopDialog>(*bind.Bind<engine::Image>("MainPanel"));
}

void PlayerHudDialogController::InitDialog(const table::PlayerHudInfo& player, EmojiChosen OnClickEmoji) {
  SetActive(true);
  onClickEmoji_ = std::move(OnClickEmoji);
  ShowPlayerPicture(*picture_, player.picture);
  txtName_->SetText(player.name + " (" + player.userId + ")");
  txtCoin_->SetText(std::to_string(player.coins));
  // Without a record the figures show a dash; a field missing from a record shows nothing.
  records::HudDataModel none;
  none.Earnings = none.GWon = none.WinR = none.TwoPWin = none.FourPWin = none.PvtTblWin = "-";
  // Refers to the player's record or to the local dashes; both last until the end of this method.
  const records::HudDataModel& hud = player.hud ? *player.hud : none;
  txtEarning_->SetText(hud.Earnings.value_or(""));
  // The dash bypasses WinRateText, which would turn it into "-%".
  txtWinRate_->SetText(player.hud ? WinRateText(hud.WinR.value_or("")) : "-");
  txt2PlayerWin_->SetText(hud.TwoPWin.value_or(""));
  txt4PlayerWin_->SetText(hud.FourPWin.value_or(""));
  txtPrivateTableWin_->SetText(hud.PvtTblWin.value_or(""));
}

void PlayerHudDialogController::SetActive(bool active) {
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

void PlayerHudDialogController::OnEmoji(records::Emoji emoji) {
  if (shell::PreferenceManager::GetEmojiStatus()) {
    // Copied before the card is hidden, so the call does not depend on the member, which a
    // callback that opens the card again would replace.
    EmojiChosen chosen = onClickEmoji_;
    SetActive(false);
    if (chosen) chosen(emoji, kEmojiCost);
    return;
  }
  // The card stays open; the player taps the emoji again once the setting is on.
  confirm_([] { shell::PreferenceManager::SetEmojiStatus(records::EnableStatus::ENABLE); });
}

void PlayerHudDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  for (size_t i = 0; i < emojiButtons_.size(); ++i) {
    // emojiItems_ and emojiButtons_ are filled in the same loop, so one index fits both. The kind
    // is captured by value, as the loop variable is gone by the time of a click.
    const records::Emoji type = emojiItems_[i]->Type();
    handlers.push_back(emojiButtons_[i]->OnClick.Subscribe([this, type] {
      context_.Play(table::AUDIO::BUTTON_CLICK);
      OnEmoji(type);
    }));
  }
  for (engine::Button* close : {btnClose_, btnOff_}) {
    handlers.push_back(close->OnClick.Subscribe([this] {
      context_.Play(table::AUDIO::BUTTON_CLICK);
      SetActive(false);
    }));
  }
}

}  // namespace ludo::ingame
