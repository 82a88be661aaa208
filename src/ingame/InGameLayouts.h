#pragma once
// The layouts of the in-game presentation: the game screen's overlay (the your-turn marker and the
// start countdown) and the result dialog, loaded through the app's layout loader or, without one,
// the process-wide loader the table uses, so that each file is read and parsed once.
#include <string>

#include "engine/Node.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

inline constexpr const char* kGameScreenLayout = "game/GameScreen";
inline constexpr const char* kGameWinDialogLayout = "game/GameWinDialog";
inline constexpr const char* kSearchingPanelLayout = "game/SearchingPanel";
inline constexpr const char* kGameMessageLayout = "game/GameMessage";
inline constexpr const char* kPrivateRoomInfoDialogLayout = "game/PrivateRoomInfoDialog";
inline constexpr const char* kGameMenuLayout = "game/GameMenu";
inline constexpr const char* kRemovePlayerLayout = "game/RemovePlayer";

// Loads layout `name` from `layouts` (null: table::GameLayouts()) and adds its tree under
// `parent`. Throws std::runtime_error when the file cannot be read or parsed.
engine::Node& AddLayout(engine::Node& parent, const std::string& name, const engine::LayoutLoader* layouts);

}  // namespace ludo::ingame
