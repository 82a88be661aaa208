// LGameController: chat, emoji and the player card at an online table. Messages and emoji travel
// as room broadcasts and are shown once; the local chat and emoji settings decide whether this
// player may send and whether what others send is shown at all.
#include "base/Log.h"
#include "base/Unicode.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"
#include "table/LGameController.h"
#include "table/online/LEventController.h"

namespace ludo::table {
namespace {

constexpr std::string_view kName = "LGameController";
constexpr size_t kShownCharacters = 200;  // what the server lets through; a longer text is cut

// Another phone may not star digits as this one does: what is shown is starred here too.
std::string ShownText(const std::string& message) {
  const std::string masked = unicode::MaskDecimalDigits(message, "*");
  return std::string(unicode::FirstCharacters(masked, kShownCharacters));
}

double StoredCoins() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  return profile && *profile ? (*profile)->Coins : 0.0;
}

}  // namespace

void LGameController::ValidateChatOption() {
  if (!presentation_) return;
  const LPlayerController* me = GetMePlayer();
  presentation_->SetChatButtonActive(IsOnlineGame() && me != nullptr && me->IsPlayer());
  presentation_->SetChatButtonOn(shell::PreferenceManager::GetChatStatus());
}

void LGameController::OnClickChat() {
  context_.Play(AUDIO::BUTTON_CLICK);
  if (!presentation_ || !GetMePlayer()) return;
  std::weak_ptr<bool> alive = alive_;
  if (shell::PreferenceManager::GetChatStatus()) {
    presentation_->OpenChat([this, alive](const std::string& text) {
      if (!alive.expired()) SendChatMessage(text);
    });
    return;
  }
  presentation_->ConfirmSetting(shell::Tr("chat.setting_title"), shell::Tr("chat.setting_message"), [this, alive] {
    if (alive.expired()) return;
    shell::PreferenceManager::SetChatStatus(records::EnableStatus::ENABLE);
    ValidateChatOption();
  });
}

void LGameController::SendChatMessage(const std::string& text) {
  if (!events_ || unicode::TrimWhiteSpace(text).empty()) return;
  records::ChatModel chat;
  chat.UserId = userId_;
  chat.Message = ShownText(text);
  events_->SendMessage(chat);
}

void LGameController::ShowChatMessage(const std::string& json) {
  auto chat = records::ReadMessage<records::ChatModel>(json);
  if (!chat) {
    log::Warn("{}::ShowChatMessage::unreadable: {}", kName, chat.error().message);
    return;
  }
  if (!shell::PreferenceManager::GetChatStatus() || !presentation_) return;
  const std::string sender = chat->UserId.value_or("");
  LPlayerController* seat = sender.empty() ? nullptr : GetPlayer(sender);
  if (!seat || !seat->IsPlayer()) return;  // nobody at the table by that id
  const std::string text = ShownText(chat->Message.value_or(""));
  if (unicode::TrimWhiteSpace(text).empty()) return;
  presentation_->ShowChatBubble(BubblePlaceOf(*seat), text);
}

void LGameController::SendEmoji(const std::string& json) {
  auto emoji = records::ReadMessage<records::EmojiDataModel>(json);
  if (!emoji) {
    log::Warn("{}::SendEmoji::unreadable: {}", kName, emoji.error().message);
    return;
  }
  log::Info("{}::SendEmoji::{}", kName, json);
  if (!shell::PreferenceManager::GetEmojiStatus() || !presentation_) return;
  const std::string sender = emoji->FromUserId.value_or("");
  LPlayerController* from = sender.empty() ? nullptr : GetPlayer(sender);
  if (!from || !from->IsPlayer()) return;
  LPlayerController* to = GetPlayer("", emoji->ToUserPosition);
  if (!to || !to->IsPlayer()) return;  // nobody sits there: nothing is shown
  presentation_->FlyEmoji(EmojiPointOf(*from), EmojiPointOf(*to), emoji->emojiType);
}

void LGameController::OnClickPlayer(LPlayerController& player) {
  if (!IsOnlineGame() || !player.IsPlayer() || !presentation_) return;
  context_.Play(AUDIO::BUTTON_CLICK);
  PlayerHudInfo info;
  info.picture = player.ProfilePicUrl();
  info.name = player.Name();
  info.userId = player.UserId();
  info.coins = player.Coins();
  info.hud = player.GetHudData();
  std::weak_ptr<bool> alive = alive_;
  presentation_->OpenPlayerHud(info, [this, alive, target = player.UserId()](records::Emoji emoji, int cost) {
    if (!alive.expired()) OnEmojiChosen(target, emoji, cost);
  });
}

void LGameController::OnEmojiChosen(const std::string& targetUserId, records::Emoji emoji, int cost) {
  // The player may have left while the card was open.
  LPlayerController* target = targetUserId.empty() ? nullptr : GetPlayer(targetUserId);
  if (!target || !target->IsPlayer() || !events_) return;
  if (StoredCoins() < cost) {
    if (online_.toast) online_.toast(shell::Tr("chat.no_coins_for_emoji"));
    return;
  }
  records::EmojiDataModel data;
  data.FromUserId = userId_;
  data.ToUserId = target->UserId();
  data.ToUserPosition = target->Position();
  data.emojiType = emoji;
  events_->SendEmoji(data);
}

ChatBubblePlace LGameController::BubblePlaceOf(const LPlayerController& seat) const {
  ChatBubblePlace place;
  place.place = seat.HomePosition();
  if (place.place >= 0 && place.place < 4) {
    place.card = view_.places[static_cast<size_t>(place.place)].ProfilePosition;
  } else if (seat.Parts().profilePanel) {
    place.card = seat.Parts().profilePanel->AnchoredPosition();
  }
  place.left = seat.ChatAlignment() == ChatPanel::LEFT;
  place.top = place.place == 1 || place.place == 2;
  return place;
}

engine::Vec2 LGameController::EmojiPointOf(const LPlayerController& seat) const {
  // The centre of the seat's picture: its frame's place on the card, from the card's place.
  engine::Vec2 card = seat.Parts().profilePanel ? seat.Parts().profilePanel->AnchoredPosition() : engine::Vec2{};
  const int home = seat.HomePosition();
  if (home >= 0 && home < 4) card = view_.places[static_cast<size_t>(home)].ProfilePosition;
  const engine::Node* frame = seat.Parts().profilePic ? seat.Parts().profilePic->Parent() : nullptr;
  const engine::Vec2 offset = frame ? frame->AnchoredPosition() : engine::Vec2{};
  return {card.x + offset.x, card.y + offset.y};
}

}  // namespace ludo::table
