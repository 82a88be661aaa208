#pragma once
// What every screen the lobby opens by name shares: a dialog whose `MainPanel` pops or slides in
// and out, brought in front when shown, closed by the phone's back key while it is shown, and
// taking no taps while it goes. The game-settings, announcement, options and wallet screens are
// such screens, over the lobby or the table's menu.
#include <memory>
#include <string>

#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "lobby/LobbyDialogs.h"
#include "records/Enums.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::lobby {

class LobbyScreen : public shell::DialogBase, public LobbyDialog {
 public:
  // `input` may be null (no back key); the part named "MainPanel" is the one animated.
  LobbyScreen(engine::NodePtr root, engine::Node& parent, engine::InputRouter* input,
              records::AnimationStyle style = records::AnimationStyle::Pop);
  ~LobbyScreen() override;

  bool IsShown() const override { return DialogBase::IsShown(); }
  // Animates out and deactivates at the end; a newer opening meanwhile keeps the screen up.
  virtual void HideDialog();

  engine::Node* MainPanel;

 protected:
  // Brings the screen in front and animates it in; its handlers attach as it becomes visible.
  void Open();
  void SetAnimation(records::AnimationStyle style) { style_ = style; }
  // The phone's back key while the screen is shown: as its close button.
  virtual void OnBack() {
    PlayClick();
    HideDialog();
  }
  // Called each time the screen has gone (its handlers are gone by then).
  virtual void Closed() {}

 private:
  engine::InputRouter* input_;
  records::AnimationStyle style_;
  unsigned shown_ = 0;
  engine::HandlerId back_ = 0;
  bool back_pushed_ = false;
  engine::Subscription on_disable_;
  // The animation's end may come after the screen is gone (its scene unloaded meanwhile).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reads a screen's layout ("lobby/options/Settings"); a missing or broken file stops the screen loudly.
engine::NodePtr LoadScreenLayout(const engine::LayoutLoader* layouts, const std::string& path);

}  // namespace ludo::lobby
