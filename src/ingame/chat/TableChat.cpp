#include "ingame/chat/TableChat.h"

#include <algorithm>

#include "art/ingame/chat/ChatArt.h"
#include "base/Unicode.h"
#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"

namespace ludo::ingame {
namespace {

// A bubble keeps its width and grows a line at a time, up to six lines, so a long message is read
// whole (the text shrinks beyond that).
constexpr float kBubbleWidth = 440;
constexpr float kLineHeight = 40;
constexpr float kBubblePadding = 44;
constexpr size_t kCharactersPerLine = 22;
constexpr size_t kMaxLines = 6;
// Where a bubble stands from its seat's card centre: over the card of a bottom seat, under the
// card of a top seat, leaning towards the board's middle.
constexpr float kBubbleLean = 70;
constexpr float kBubbleGap = 100;

float BubbleHeight(const std::string& text) {
  const size_t characters = unicode::CharacterCount(text);
  const size_t lines = std::clamp<size_t>((characters + kCharactersPerLine - 1) / kCharactersPerLine, 1, kMaxLines);
  return kBubblePadding + kLineHeight * static_cast<float>(lines);
}

}  // namespace

TableChat::TableChat(engine::Node& screen, engine::Node& modal, table::TableContext& context,
                     const engine::LayoutLoader* layouts, PlayerHudDialogController::ConfirmEmoji confirmEmoji)
    : context_(context) {
  art::ingame::RegisterChatArt();
  engine::Node& layer = AddLayout(screen, kChatLayerLayout, layouts);
  const engine::Binder bind(layer);
  button_ = bind.Bind<engine::Button>("BtnChat");
  bubbles_ = bind.Bind<engine::Node>("ChatBubbles");
  emojiParent_ = bind.Bind<engine::Node>("EmojiParent");
  bubbleModel_ = &bind.BindTemplate<engine::Image>("Templates/ChatPanelItem");
  emojiModel_ = &bind.BindTemplate<engine::Image>("Templates/EmojiItem");
  engine::Binder(*bubbleModel_).Bind<engine::Text>("TxtMessage");  // a template lacking its text fails now
  engine::Binder(*bubbleModel_).Bind<engine::Image>("Tail");
  button_->SetActive(false);
  click_ = button_->OnClick.Subscribe([this] {
    if (pressed_) pressed_();
  });
  dialog_ = std::make_unique<ChatDialogController>(modal, context, layouts);
  hud_ = std::make_unique<PlayerHudDialogController>(modal, context, layouts, std::move(confirmEmoji));
}

TableChat::~TableChat() {
  *alive_ = false;
  context_.scheduler.CancelAll(this);
  context_.tweens.Kill(button_);
  for (auto& flight : flights_) context_.tweens.Kill(flight->node);
}

bool TableChat::CloseDialogs() {
  const bool open = dialog_->IsShown() || hud_->IsShown();
  dialog_->SetActive(false);
  hud_->SetActive(false);
  return open;
}

void TableChat::SetButtonActive(bool active) { button_->SetActive(active); }

void TableChat::SetButtonOn(bool chatOn) {
  context_.tweens.Kill(button_);
  context_.tweens.Fade(*button_, chatOn ? 1.0f : kChatOffOpacity, kButtonFade);
}

const ChatPanelItem* TableChat::BubbleAt(int place) const {
  auto it = bubblesAt_.find(place);
  return it == bubblesAt_.end() ? nullptr : it->second.get();
}

void TableChat::ShowBubble(const table::ChatBubblePlace& place, const std::string& text) {
  bubblesAt_.erase(place.place);  // the bubble still shown there goes at once
  auto* node = dynamic_cast<engine::Image*>(engine::Node::Instantiate(*bubbleModel_, *bubbles_));
  if (node == nullptr) return;
  node->SetName("ChatPanelItem" + std::to_string(place.place));
  const float height = BubbleHeight(text);
  node->SetSizeDelta({kBubbleWidth, height});
  const float side = place.left ? 1.0f : -1.0f;
  const float below = place.top ? 1.0f : -1.0f;
  node->SetAnchoredPosition({place.card.x + side * kBubbleLean, place.card.y + below * (kBubbleGap + height / 2)});
  // The tail points back at the card, from the bubble's edge nearest to it.
  engine::Image* tail = engine::Binder(*node).Bind<engine::Image>("Tail");
  const engine::Vec2 tailSize = tail->SizeDelta();
  tail->SetAnchoredPosition({-side * (kBubbleWidth / 2 - 70), -below * (height / 2 + tailSize.y / 2 - 3)});
  tail->SetScale({side, place.top ? -1.0f : 1.0f});
  std::weak_ptr<bool> alive = alive_;
  const int at = place.place;
  auto bubble = std::make_unique<ChatPanelItem>(*node, context_, [this, alive, at] {
    if (!alive.expired()) bubblesAt_.erase(at);
  });
  bubble->ShowMessage(text);
  bubblesAt_[at] = std::move(bubble);
}

void TableChat::FlyEmoji(engine::Vec2 from, engine::Vec2 to, records::Emoji emoji) {
  if (EmojiFolder(emoji).empty()) return;
  auto* node = dynamic_cast<engine::Image*>(engine::Node::Instantiate(*emojiModel_, *emojiParent_));
  if (node == nullptr) return;
  node->SetName("EmojiItem");
  node->SetAnchoredPosition(from);
  node->SetActive(true);
  auto flight = std::make_unique<Flight>();
  flight->node = node;
  flight->item = std::make_unique<EmojiItem>(*node, context_, emoji);
  flight->item->SetEmojiSprites(emoji);
  Flight* raw = flight.get();
  flights_.push_back(std::move(flight));
  std::weak_ptr<bool> alive = alive_;
  context_.tweens.Move(*node, to, kFlightTime).SetEase(engine::Ease::OutQuad).OnComplete([this, alive, raw] {
    if (!alive.expired()) Land(raw);
  });
}

void TableChat::Land(Flight* flight) {
  std::weak_ptr<bool> alive = alive_;
  flight->item->Play(flight->item->Type(), [this, alive, flight] {
    if (alive.expired()) return;
    flight->node->Destroy();
    // Gone from a delayed call: the emoji's own routine is still finishing when it completes.
    context_.scheduler.Invoke(this, "EmojiGone", 0, [this, flight] {
      std::erase_if(flights_, [flight](const auto& f) { return f.get() == flight; });
    });
  });
}

}  // namespace ludo::ingame
