/*
 * Shows a message with one action button and fits the message area to the presence of an icon. The
 * constructor keeps the message's position and size from the layout, and each Show computes from
 * those, so repeated calls do not add up. A click hides the dialog and uses up the stored action,
 * so a second click during the closing animation runs nothing.
 */
#include "shell/dialogs/InfoDialogController.h"

#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {

InfoDialogController::InfoDialogController(engine::NodePtr root, engine::Node& parent)
    : DialogBase(std::move(root), parent),
      BtnAction(Bind().Bind<engine::Button>("BtnAction")),
      TxtTitle(Bind().Bind<engine::Text>("TxtTitle")),
      TxtMessage(Bind().Bind<engine::Text>("TxtMessage")),
      ImgIcon(Bind().Bind<engine::Image>("ImgIcon")),
      MainPanel(Bind().Bind<engine::Image>("MainPanel")),
      label_(engine::Binder(*BtnAction).Bind<engine::Text>("TxtLabel")),
      message_position_(TxtMessage->AnchoredPosition()),
      message_size_(TxtMessage->SizeDelta()) {}

void InfoDialogController::Show(const std::string& title, const std::string& message,
                                const std::string& button_label, std::function<void()> on_action,
                                const std::string& icon) {
  ++shown_;
  AnimationController::OpenAnimate(*MainPanel, AnimationStyle::Pop, [this] { Activate(); });
  on_action_ = std::move(on_action);
  label_->SetText(button_label);
  TxtTitle->SetText(title);
  TxtMessage->SetText(message);

  ImgIcon->SetActive(!icon.empty());
  if (!icon.empty()) ImgIcon->SetSprite(icon);
  // Without an icon the message takes the icon's place as well (both hang from the panel's top).
  if (icon.empty()) {
    const float pivot = TxtMessage->Pivot().y;
    // Here y grows downward. With pivots of 0.5, an icon at y 100 and 80 high gives top 60, and a
    // message at y 200 and 60 high gives bottom 230. The message becomes 170 high at y 145, so it
    // spans 60 to 230.
    const float top = ImgIcon->AnchoredPosition().y - ImgIcon->Pivot().y * ImgIcon->SizeDelta().y;
    const float bottom = message_position_.y + (1 - pivot) * message_size_.y;
    TxtMessage->SetSizeDelta({message_size_.x, bottom - top});
    TxtMessage->SetAnchoredPosition({message_position_.x, top + pivot * (bottom - top)});
  } else {
    TxtMessage->SetAnchoredPosition(message_position_);
    TxtMessage->SetSizeDelta(message_size_);
  }
}

void InfoDialogController::Hide() {
  if (!IsShown()) return;
  const unsigned closing = shown_;
  AnimationController::CloseAnimate(*MainPanel, AnimationStyle::Pop, [this, closing] {
    if (shown_ == closing) Deactivate();
  });
}

void InfoDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnAction->OnClick.Subscribe([this] {
    PlayClick();
    // Hide notes the count before the action runs, so if the action calls Show here, the pending
    // close no longer matches and the new message stays.
    Hide();
    // The callback may open another dialog (this one included): take it out first.
    if (auto action = std::exchange(on_action_, nullptr)) action();
  }));
}

}  // namespace ludo::shell
