#pragma once
// The table's menu: the game rules, the settings screen, leaving the table and, at a table passed
// round the phone, taking a player out. Each entry plays the click sound and closes the menu
// before it acts; close (or a tap beside the panel) only closes it. The flow says what the rules,
// exit and remove entries do; the settings entry opens the settings screen through `openScreen`.
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "records/Enums.h"
#include "shell/dialogs/DialogBase.h"
#include "table/GamePresentation.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

// Opens a screen by name ("Settings"); false when none of that name exists yet.
using OpenScreen = std::function<bool(const std::string& name)>;

class GameMenuController : public shell::DialogBase {
 public:
  static constexpr float kEntryStep = 170;  // from one entry's centre to the next

  // Loads the menu (game/GameMenu) under `parent` (a full-canvas node), hidden. Throws
  // engine::BindError naming a part the layout lacks.
  GameMenuController(engine::Node& parent, OpenScreen openScreen, const engine::LayoutLoader* layouts = nullptr);

  // Keeps the game type and the entries' actions, shows the entries that apply and brings the
  // menu in front.
  void Show(records::GameType gameType, table::GameMenuActions actions);
  void Hide();

  records::GameType GameType() const { return gameType_; }
  engine::Button& BtnClose() const { return *BtnClose_; }
  engine::Button& BtnGameRule() const { return *BtnGameRule_; }
  engine::Button& BtnSettings() const { return *BtnSettings_; }
  engine::Button& BtnRemovePlayer() const { return *BtnRemovePlayer_; }
  engine::Button& BtnExit() const { return *BtnExit_; }
  engine::Image& MainPanel() const { return *MainPanel_; }

 private:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  // Hides the menu, then runs `action` (which may open another dialog).
  void Choose(std::function<void()> action);
  void LayOutEntries();

  engine::Button* BtnOff_;
  engine::Button* BtnClose_;
  engine::Button* BtnGameRule_;
  engine::Button* BtnSettings_;
  engine::Button* BtnRemovePlayer_;
  engine::Button* BtnExit_;
  engine::Image* MainPanel_;
  engine::Vec2 panelSize_;  // as laid out, for the four entries of the layout
  OpenScreen openScreen_;
  records::GameType gameType_ = records::GameType::COMPUTER;
  table::GameMenuActions actions_;
};

}  // namespace ludo::ingame
