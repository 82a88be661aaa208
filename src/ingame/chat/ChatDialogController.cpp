/*
 * Runs the table's chat dialog, from loading its layout to handing a message to the callback given
 * to InitDialog. A typed text and a tapped phrase both pass through Send, which applies
 * ChatMessageText, and then OnSendMessage, which delivers and closes. InitDialog has to come
 * first: with no callback set, a message is dropped although the dialog still closes.
 */
#include "ingame/chat/ChatDialogController.h"

#include "engine/LayoutLoader.h"
#include "ingame/chat/ChatText.h"
#include "table/TableView.h"

namespace ludo::ingame {
namespace {

engine::NodePtr LoadChatDialog(const engine::LayoutLoader* layouts) {
  // Null `layouts` means the game's own. A failed load throws, since the base class needs a node
  // to be constructed at all.
  auto loaded = (layouts ? *layouts : table::GameLayouts()).Load(kChatDialogLayout);
  if (!loaded) throw std::runtime_error("cannot build the chat dialog: " + loaded.error().message);
  return std::move(loaded).value();
}

constexpr int kPhrases = 8;

}  // namespace

ChatDialogController::ChatDialogController(engine::Node& parent, table::TableContext& context,
                                           const engine::LayoutLoader* layouts)
    : DialogBase(LoadChatDialog(layouts), parent), context_(context) {
  const engine::Binder bind = Bind();
  // Binds ChatItem0 to ChatItem7, so a layout has to carry all eight names.
  for (int i = 0; i < kPhrases; ++i) chatItems_.push_back(bind.Bind<engine::Button>("ChatItem" + std::to_string(i)));
  inputChat_ = bind.Bind<engine::InputField>("inputChat");
  inputChat_->SetCharacterLimit(kChatMessageCharacters);
  btnSend_ = bind.Bind<engine::Button>("BtnSend");
  btnClose_ = bind.Bind<engine::Button>("BtnClose");
  btnOff_ = bind.Bind<engine::Button>("BtnOff");
  pop_ = std::make_unique<shell::PopDialog>(*bind.Bind<engine::Image>("MainPanel"));
}

void ChatDialogController::InitDialog(std::function<void(const std::string&)> OnClickSend) {
  onClickSend_ = std::move(OnClickSend);
  SetActive(true);
  inputChat_->SetText("");
}

void ChatDialogController::SetActive(bool active) {
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

void ChatDialogController::OnSendMessage(const std::string& message) {
  // The callback runs while the dialog is still active; clearing and hiding follow it.
  if (onClickSend_) onClickSend_(message);
  inputChat_->SetText("");
  SetActive(false);
}

void ChatDialogController::Send(const std::string& text) {
  const std::string message = ChatMessageText(text);
  if (message.empty()) return;  // blanks only: nothing is sent and the dialog stays
  OnSendMessage(message);
}

void ChatDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(btnSend_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    Send(inputChat_->Value());
  }));
  for (engine::Button* item : chatItems_) {
    handlers.push_back(item->OnClick.Subscribe([this, item] {
      context_.Play(table::AUDIO::BUTTON_CLICK);
      const engine::Binder bind(*item);
      // The phrase is read at the tap, so the words on the button are the ones sent, after the
      // same digit masking as typed text.
      Send(bind.Bind<engine::Text>("TxtPhrase")->Value());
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
