#pragma once
// The notice, the leaderboard and the banners: lobby screens that slide in from the left (or pop),
// with the services the announcements reach.
#include <string>

#include "lobby/LobbyScreen.h"
#include "lobby/announcements/InfoServices.h"
#include "platform/AppExtensions.h"

namespace ludo::lobby::announcements {

class SlideDialog : public LobbyScreen {
 public:
  SlideDialog(engine::NodePtr root, engine::Node& parent, InfoServices services,
              records::AnimationStyle style = records::AnimationStyle::LeftSlide)
      : LobbyScreen(std::move(root), parent, services.input, style), services_(std::move(services)) {}

 protected:
  const InfoServices& Services() const { return services_; }

 private:
  InfoServices services_;
};

// Reads a screen's layout ("lobby/<folder>/<name>") with the announcements' pictures registered.
engine::NodePtr LoadInfoLayout(app::AppContext& app, const std::string& path);

}  // namespace ludo::lobby::announcements
