#pragma once
// A lobby screen that slides in from the left and out again (or pops), is brought in front of its
// siblings when shown, and is closed by the phone's back key while it is shown. The notice, the
// leaderboard and the banners are such screens.
#include <functional>
#include <string>

#include "engine/InputRouter.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/announcements/InfoServices.h"
#include "shell/dialogs/AnimationController.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::lobby::announcements {

class SlideDialog : public shell::DialogBase, public LobbyDialog {
 public:
  // The part named "MainPanel" is the one that slides.
  SlideDialog(engine::NodePtr root, engine::Node& parent, InfoServices services,
              shell::AnimationStyle style = shell::AnimationStyle::LeftSlide);
  ~SlideDialog() override;

  bool IsShown() const override { return DialogBase::IsShown(); }
  // Slides out and deactivates at the end; a newer opening meanwhile keeps the screen up.
  virtual void HideDialog();

  engine::Node* MainPanel;

 protected:
  void Open();
  const InfoServices& Services() const { return services_; }

 private:
  InfoServices services_;
  shell::AnimationStyle style_;
  unsigned shown_ = 0;
  engine::HandlerId back_ = 0;
  bool back_pushed_ = false;
  engine::Subscription on_disable_;
};

// Reads a screen's layout ("lobby/<folder>/<name>"); a missing or broken file stops it loudly.
engine::NodePtr LoadInfoLayout(app::AppContext& app, const std::string& path);

}  // namespace ludo::lobby::announcements
