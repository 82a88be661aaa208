/*
 * Registers the info pictures before a screen's layout is read, so the layout can name them.
 */
#include "lobby/announcements/SlideDialog.h"

#include "art/lobby/info/InfoArt.h"

namespace ludo::lobby::announcements {

engine::NodePtr LoadInfoLayout(app::AppContext& app, const std::string& path) {
  art::lobby::info::RegisterInfoArt();
  return LoadScreenLayout(app.layouts, path);
}

}  // namespace ludo::lobby::announcements
