// The gift list by name ("GiftList": the lobby's gift button opens it), and its picture for
// `ludo --screenshot FILE --scene _Lobby --dialog GiftList|GiftListEmpty`.
#include <stdexcept>

#include "art/wallet/documents/DocumentsArt.h"
#include "lobby/LobbyDialogs.h"
#include "platform/AppExtensions.h"
#include "wallet/documents/LobbyScreenshot.h"
#include "wallet/gifts/GiftListDialogController.h"

namespace ludo::wallet::gifts {
namespace {

// Adds a factory to the lobby's dialogs by name; the lambda runs when the gift list is asked for,
// so its checks happen then and not while this constant is built.
const lobby::LobbyDialogRegistration kGifts{"GiftList", [](lobby::LobbyDialogHost& host) -> std::unique_ptr<lobby::LobbyDialog> {
  // Checked here because the layout load below dereferences this pointer.
  if (host.app.layouts == nullptr) throw std::logic_error("the gift list needs layouts");
  art::wallet::documents::RegisterDocumentsArt();
  // The KYC screen the gift list opens lives beside it, under the same parent.
  auto make_kyc = [&scene = host.scene, &app = host.app, &parent = host.parent]() -> std::unique_ptr<lobby::LobbyDialog> {
    // The lookup by name waits until the player needs KYC, so this code needs no include of that
    // screen. The captured scene, app and parent must still exist at that moment.
    const lobby::LobbyDialogFactory* factory = lobby::FindLobbyDialog("Kyc");
    // With no dialog registered as "Kyc" the result is null, which the caller has to expect.
    if (factory == nullptr) return nullptr;
    lobby::LobbyDialogHost kyc_host{scene, app, parent};
    return (*factory)(kyc_host);
  };
  return std::make_unique<GiftListDialogController>(LoadDocumentsLayout(*host.app.layouts, GiftListDialogController::kLayout),
                                                    host.parent, DocumentsServicesFor(host.app), make_kyc);
}};

// Fixed gifts for the picture, with no server involved; Cost is text, as in the real records.
std::vector<records::GiftModel> SampleGifts() {
  auto gift = [](const char* id, const char* name, const char* cost) {
    records::GiftModel g;
    g.Id = id;
    g.Name = name;
    g.Cost = cost;
    g.Pic = "";
    return g;
  };
  return {gift("1", "Wireless headphones", "1500"), gift("2", "Cricket bat", "800"), gift("3", "Mobile recharge", "250"),
          gift("4", "Smart watch", "4000")};
}

// ShowGifts is skipped when the dialog cannot be shown as this type, since the pointer is then
// null.
const app::ScreenshotHookRegistration kGiftShot{"GiftList", [](app::AppContext& app) {
  if (auto* dialog = ShowOverLobbyAs<GiftListDialogController>(app, "GiftList")) dialog->ShowGifts(SampleGifts());
  if (app.advance) app.advance(0.8);
}};

const app::ScreenshotHookRegistration kEmptyShot{"GiftListEmpty", [](app::AppContext& app) {
  // An empty list brings up the state without gifts through the same call as the filled one.
  if (auto* dialog = ShowOverLobbyAs<GiftListDialogController>(app, "GiftList")) dialog->ShowGifts({});
  if (app.advance) app.advance(0.8);
}};

}  // namespace
}  // namespace ludo::wallet::gifts
