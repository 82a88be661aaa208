#include "ingame/chat/ChatPanelItem.h"

#include "engine/Binder.h"
#include "engine/Routine.h"

namespace ludo::ingame {

ChatPanelItem::ChatPanelItem(engine::Image& bubble, table::TableContext& context, std::function<void()> gone)
    : bubble_(bubble), text_(engine::Binder(bubble).Bind<engine::Text>("TxtMessage")), context_(context),
      gone_(std::move(gone)) {}

ChatPanelItem::~ChatPanelItem() {
  context_.scheduler.CancelAll(this);
  bubble_.Destroy();
}

void ChatPanelItem::ShowMessage(const std::string& message) {
  text_->SetText(message);
  bubble_.SetActive(true);
  context_.scheduler.CancelAll(this);  // shown again: its four seconds start afresh
  // The owner is told from a delayed call, never from inside this bubble's own routine.
  context_.scheduler.Start(this, [](ChatPanelItem* self) -> engine::Routine {
    co_await engine::WaitRealSeconds(kShownFor);
    self->context_.scheduler.Invoke(self, "ChatBubbleGone", 0, [self] {
      // The owner may destroy this bubble: the callback runs from a copy of its own.
      if (std::function<void()> gone = self->gone_) gone();
    });
  }(this));
}

}  // namespace ludo::ingame
