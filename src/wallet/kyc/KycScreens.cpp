// The identity documents screen by name ("Kyc": the profile, the withdrawal and the gift list
// open it), and its pictures for `ludo --screenshot FILE --scene _Lobby --dialog Kyc|KycPending`.
#include <stdexcept>

#include "art/account/AccountRecipes.h"
#include "art/wallet/documents/DocumentsArt.h"
#include "lobby/LobbyDialogs.h"
#include "platform/AppExtensions.h"
#include "wallet/documents/LobbyScreenshot.h"
#include "wallet/kyc/KycDialogController.h"

namespace ludo::wallet::kyc {
namespace {

const lobby::LobbyDialogRegistration kKyc{"Kyc", [](lobby::LobbyDialogHost& host) -> std::unique_ptr<lobby::LobbyDialog> {
  if (host.app.layouts == nullptr) throw std::logic_error("the KYC screen needs layouts");
  art::wallet::documents::RegisterDocumentsArt();
  art::account::RegisterAccountRecipes();  // the fields are the account screens' fields
  return std::make_unique<KycDialogController>(LoadDocumentsLayout(*host.app.layouts, KycDialogController::kLayout),
                                               host.parent, DocumentsServicesFor(host.app));
}};

const app::ScreenshotHookRegistration kKycShot{"Kyc", [](app::AppContext& app) {
  if (auto* dialog = ShowOverLobbyAs<KycDialogController>(app, "Kyc")) {
    dialog->ShowKycState({});
    dialog->InputFieldFullName->SetText("Asha Verma");
    dialog->InputFieldShippingAddress->SetText("12 MG Road, Pune 411001");
  }
  if (app.advance) app.advance(0.8);
}};

const app::ScreenshotHookRegistration kPendingShot{"KycPending", [](app::AppContext& app) {
  if (auto* dialog = ShowOverLobbyAs<KycDialogController>(app, "Kyc")) {
    records::KycModel kyc;
    kyc.Name = "Asha Verma";
    kyc.Address = "12 MG Road, Pune 411001";
    kyc.KycStatus = "PENDING";
    dialog->ShowKycState(kyc);
  }
  if (app.advance) app.advance(0.8);
}};

}  // namespace
}  // namespace ludo::wallet::kyc
