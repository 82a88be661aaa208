/*
 * Opens a registered screen over the lobby for a picture, loading the lobby first if another scene
 * is current, and gives null when there is no scene or no such screen.
 */
#include "wallet/documents/LobbyScreenshot.h"

#include "engine/SceneManager.h"

namespace ludo::wallet {

lobby::LobbyDialog* ShowOverLobby(app::AppContext& app, const std::string& name) {
  if (app.scene_manager == nullptr) return nullptr;
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  engine::Scene* scene = app.scene_manager->Current();
  const lobby::LobbyDialogFactory* factory = lobby::FindLobbyDialog(name);
  if (scene == nullptr || factory == nullptr) return nullptr;
  lobby::LobbyDialogHost host{*scene, app, scene->Root(engine::Layer::Modal)};
  std::shared_ptr<lobby::LobbyDialog> dialog = (*factory)(host);
  // The scene holds the dialog from here on, so the raw pointer returned stays valid.
  scene->Keep(dialog);
  dialog->InitDialog();
  return dialog.get();
}

}  // namespace ludo::wallet
