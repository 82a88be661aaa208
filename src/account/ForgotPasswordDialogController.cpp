/*
 * Takes a mobile number, asks the server for PIN recovery and closes without waiting for the
 * answer. The number is wiped both when the handlers are attached and when the root is disabled,
 * so a later opening starts empty.
 */
#include "account/ForgotPasswordDialogController.h"

#include "base/Unicode.h"
#include "shell/localization/Tr.h"

namespace ludo::account {

ForgotPasswordDialogController::ForgotPasswordDialogController(engine::NodePtr root, engine::Node& parent,
                                                               const AccountServices& services)
    : DialogBase(std::move(root), parent),
      TxtAppVersion(Bind().Bind<engine::Text>("TxtAppVersion")),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")),
      BtnSend(Bind().Bind<engine::Button>("BtnSend")),
      InputFieldMobileNo(Bind().Bind<engine::InputField>("InputFieldMobileNo")),
      services_(services) {
  // Kept in a member and apart from the `handlers` list, so the subscription lasts as long as the
  // dialog itself.
  on_hidden_ = Root().OnDisable.Subscribe([this] { InputFieldMobileNo->SetTextWithoutNotify(""); });
}

ForgotPasswordDialogController::~ForgotPasswordDialogController() = default;

void ForgotPasswordDialogController::InitDialog() { Activate(); }

void ForgotPasswordDialogController::HideDialog() { Deactivate(); }

void ForgotPasswordDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  InputFieldMobileNo->SetTextWithoutNotify("");
  Root().SetAsLastSibling();
  shell::SetTr(*TxtAppVersion, "account.version", services_.app_version);
  handlers.push_back(BtnBack->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnSend->OnClick.Subscribe([this] {
    PlayClick();
    Send();
  }));
}

void ForgotPasswordDialogController::Send() {
  const std::string& mobile = InputFieldMobileNo->Value();
  // Both tests are needed: ten spaces have the right length but are empty once trimmed.
  if (Trimmed(mobile).empty() || unicode::CharacterCount(mobile) != 10)
    return services_.Toast(shell::Tr("account.invalid_mobile"));
  if (services_.rpc == nullptr) return services_.Toast(shell::Tr("account.no_server"));
  records::RetrievePinReqModel request;
  request.MobNo = Trimmed(mobile);
  // The answer (a toast from the procedure layer) shows over the login screen.
  services_.rpc->RetrievePin(request, nullptr);
  // Hiding wipes the input field. That is harmless here because the request already holds its own
  // trimmed copy of the number.
  HideDialog();
}

}  // namespace ludo::account
