/*
 * Shows the table's menu and runs the entry the player picks. Show stores the callbacks, settles
 * whether the remove entry is visible, and only then lays out the entries, since the layout counts
 * the active ones. Every button handler goes through Choose, which plays the click, hides the menu
 * and then runs the entry's action, if it has one.
 */
#include "ingame/menu/GameMenuController.h"

#include <array>

#include "art/ingame/menu/MenuArt.h"
#include "engine/LayoutLoader.h"
#include "ingame/InGameLayouts.h"
#include "shell/dialogs/AnimationController.h"
#include "table/TableView.h"

namespace ludo::ingame {
namespace {

constexpr size_t kLaidOutEntries = 4;

engine::NodePtr LoadMenu(const engine::LayoutLoader* layouts) {
  art::ingame::RegisterMenuArt();
  auto loaded = (layouts ? *layouts : table::GameLayouts()).Load(kGameMenuLayout);
  if (!loaded) throw std::runtime_error("cannot build the game menu: " + loaded.error().message);
  return std::move(loaded).value();
}

}  // namespace

// panelSize_ takes the panel's size before any layout has shrunk it, and must be initialised after
// MainPanel_, which it reads.
GameMenuController::GameMenuController(engine::Node& parent, OpenScreen openScreen, const engine::LayoutLoader* layouts)
    : DialogBase(LoadMenu(layouts), parent),
      BtnOff_(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose_(Bind().Bind<engine::Button>("MainPanel/BtnClose")),
      BtnGameRule_(Bind().Bind<engine::Button>("MainPanel/Entries/BtnGameRule")),
      BtnSettings_(Bind().Bind<engine::Button>("MainPanel/Entries/BtnSettings")),
      BtnRemovePlayer_(Bind().Bind<engine::Button>("MainPanel/Entries/BtnRemovePlayer")),
      BtnExit_(Bind().Bind<engine::Button>("MainPanel/Entries/BtnExit")),
      MainPanel_(Bind().Bind<engine::Image>("MainPanel")),
      panelSize_(MainPanel_->SizeDelta()),
      openScreen_(std::move(openScreen)) {}

void GameMenuController::Show(records::GameType gameType, table::GameMenuActions actions) {
  gameType_ = gameType;
  actions_ = std::move(actions);
  // A local game whose flow gave no remove callback hides the entry too, so it never shows without
  // an action.
  BtnRemovePlayer_->SetActive(gameType == records::GameType::LOCAL && static_cast<bool>(actions_.removePlayer));
  LayOutEntries();
  Activate();
  shell::AnimationController::PopDialog(*MainPanel_);
}

void GameMenuController::Hide() { Deactivate(); }

void GameMenuController::LayOutEntries() {
  const std::array<engine::Button*, kLaidOutEntries> entries{BtnGameRule_, BtnSettings_, BtnRemovePlayer_, BtnExit_};
  size_t shown = 0;
  for (engine::Button* entry : entries) shown += entry->ActiveSelf() ? 1 : 0;
  // The shown entries sit evenly about the list's centre; the panel keeps its margins round them.
  float k = 0;
  // Positions are centred on zero: four entries stand at -255, -85, 85 and 255, three at -170, 0
  // and 170. Hidden entries are skipped without leaving a gap.
  for (engine::Button* entry : entries) {
    if (!entry->ActiveSelf()) continue;
    entry->SetAnchoredPosition({0, (k - (static_cast<float>(shown) - 1) / 2) * kEntryStep});
    k += 1;
  }
  // Measured from the laid-out size, not the current one, so showing the menu repeatedly does not
  // shrink it further. With three entries the panel loses 170.
  const float missing = kEntryStep * static_cast<float>(kLaidOutEntries - shown);
  MainPanel_->SetSizeDelta({panelSize_.x, panelSize_.y - missing});
}

// The action is taken by value, so it stays valid even if it leads to another Show that replaces
// actions_. An empty action just closes the menu.
void GameMenuController::Choose(std::function<void()> action) {
  PlayClick();
  Hide();
  if (action) action();
}

void GameMenuController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnClose_->OnClick.Subscribe([this] { Choose(nullptr); }));
  handlers.push_back(BtnOff_->OnClick.Subscribe([this] { Choose(nullptr); }));
  handlers.push_back(BtnGameRule_->OnClick.Subscribe([this] { Choose(actions_.rules); }));
  handlers.push_back(BtnSettings_->OnClick.Subscribe([this] {
    Choose([this] {
      if (openScreen_) openScreen_("Settings");
    });
  }));
  handlers.push_back(BtnRemovePlayer_->OnClick.Subscribe([this] { Choose(actions_.removePlayer); }));
  handlers.push_back(BtnExit_->OnClick.Subscribe([this] { Choose(actions_.exit); }));
}

}  // namespace ludo::ingame
