// The "_Lobby" scene: the lobby's home screen and the screens it opens.
#include "lobby/LobbyController.h"
#include "platform/AppExtensions.h"

namespace ludo::lobby {
namespace {

const app::SceneRegistration kLobbyScene{
    "_Lobby", [](engine::Scene& scene, app::AppContext& app) { scene.Make<LobbyController>(scene, app); }};

}  // namespace
}  // namespace ludo::lobby
