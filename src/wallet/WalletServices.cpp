/*
 * Gathers the services the wallet's screens use and loads their layouts. Art is registered before
 * a layout is read, since the layouts draw on it.
 */
#include "wallet/WalletServices.h"

#include <stdexcept>

#include "art/account/AccountRecipes.h"
#include "art/lobby/settings/SettingsArt.h"
#include "engine/LayoutLoader.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"

namespace ludo::wallet {

WalletServices ForApp(lobby::LobbyDialogHost& host) {
  WalletServices s;
  // Only the inherited part is assigned here; the wallet's own members are filled in afterwards.
  static_cast<lobby::settings::SettingsServices&>(s) = lobby::settings::ForApp(host.app);
  s.web_view = host.app.platform.web_view.get();
  // Holds pointers to the scene, the app and the parent, so these must outlive the returned
  // services. The name is looked up at each call, not when the services are made.
  s.build_screen = [scene = &host.scene, app = &host.app, parent = &host.parent](
                       const std::string& name) -> std::unique_ptr<lobby::LobbyDialog> {
    const lobby::LobbyDialogFactory* factory = lobby::FindLobbyDialog(name);
    if (factory == nullptr) return nullptr;
    lobby::LobbyDialogHost here{*scene, *app, *parent};
    return (*factory)(here);
  };
  return s;
}

engine::NodePtr LoadWalletLayout(const lobby::LobbyDialogHost& host, const std::string& name) {
  if (host.app.layouts == nullptr) throw std::logic_error("the wallet's screens need layouts");
  // The wallet's screens are drawn with the settings screens' tiles and the account screens' fields.
  art::lobby::settings::RegisterSettingsArt();
  art::account::RegisterAccountRecipes();
  auto root = host.app.layouts->Load("wallet/" + name);
  if (!root) throw std::runtime_error("cannot load layout wallet/" + name + ": " + root.error().message);
  return std::move(root.value());
}

}  // namespace ludo::wallet
