#pragma once
// What the lobby's game-settings screens share: a dialog over the lobby that pops in and out, is
// closed by the phone's back key while it is shown, and plays the click before every control acts.
#include <string>
#include <vector>

#include "engine/InputRouter.h"
#include "engine/Toggle.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/settings/LocalGameStart.h"
#include "lobby/settings/SettingsServices.h"
#include "records/Enums.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::lobby::settings {

class SettingsDialog : public shell::DialogBase, public LobbyDialog {
 public:
  // `panel` names the part that the pop animates ("MainPanel").
  SettingsDialog(engine::NodePtr root, engine::Node& parent, SettingsServices services);
  ~SettingsDialog() override;

  bool IsShown() const override { return DialogBase::IsShown(); }
  // Pops out and deactivates at the end; a newer opening meanwhile keeps the dialog up.
  void HideDialog();

  engine::Node* MainPanel;

 protected:
  // Brings the dialog in front and pops it in; its handlers attach as it becomes visible.
  void Open();
  // How the panel comes in and goes (a pop unless set; the wallet's screens slide).
  void SetAnimation(records::AnimationStyle style) { style_ = style; }
  const SettingsServices& Services() const { return services_; }
  // The phone's back key while the dialog is shown: as its close button.
  virtual void OnBack() {
    PlayClick();
    HideDialog();
  }
  // The four colour toggles: the one switched on sets `color` (each plays the click).
  static void AttachColourToggles(std::vector<engine::Subscription>& handlers, records::PinColor& color,
                                  engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                  engine::Toggle* yellow);
  // The colour whose toggle shows on (the toggles keep their places between openings), else
  // `otherwise`: the colour shown chosen is the colour played.
  static records::PinColor ShownColour(engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                       records::PinColor otherwise);
  // Starts a game on the phone; one that cannot be stored says so with a toast (`what` for the log).
  void Launch(const LocalGame& game, const char* what) const;

 private:
  SettingsServices services_;
  records::AnimationStyle style_ = records::AnimationStyle::Pop;
  unsigned shown_ = 0;
  engine::HandlerId back_ = 0;
  bool back_pushed_ = false;
  engine::Subscription on_disable_;
};

// Reads a screen's layout; a missing or broken file stops the screen loudly.
engine::NodePtr LoadSettingsLayout(const engine::LayoutLoader& layouts, const std::string& name);

}  // namespace ludo::lobby::settings
