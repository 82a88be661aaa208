#pragma once
// The game's invitation: the game's icon written as "capture.png" in the cache folder, with the
// brand name and the share link of the stored contact data, handed to the platform's share sheet.
// The lobby's share button and the settings screen send the same one.
namespace ludo::app {
struct AppContext;
}

namespace ludo::lobby {

// Says so with a toast when nothing can share here. The caller checks the internet first.
void ShareInvitation(app::AppContext& app);

}  // namespace ludo::lobby
