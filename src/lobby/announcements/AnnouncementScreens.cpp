// The notice and banner screens by name, and their pictures for
// `ludo --screenshot FILE --scene _Lobby --dialog Notice|Banner [--language hi]`.
#include "engine/Binder.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/announcements/BannerDialogController.h"
#include "lobby/announcements/NoticeDialogController.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::lobby::announcements {
namespace {

// Registers a factory under the name that FindLobbyDialog looks up. Each call builds a new
// controller with its own layout and its own set of services.
const LobbyDialogRegistration kNotice{"Notice", [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
  return std::make_unique<NoticeDialogController>(LoadInfoLayout(host.app, NoticeDialogController::kLayout),
                                                  host.parent, ForApp(host.app));
}};
const LobbyDialogRegistration kBanner{"Banner", [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
  return std::make_unique<BannerDialogController>(LoadInfoLayout(host.app, BannerDialogController::kLayout),
                                                  host.parent, ForApp(host.app));
}};

// ---- screenshots: the screen opened over the lobby with sample contents, settled ----

template <class Controller>
Controller* OpenOverLobby(app::AppContext& app, const std::string& name) {
  // Returns null when there is no scene manager, no current scene, no dialog registered under the
  // name, or when the dialog is of another type than Controller. Callers test the result before
  // using it.
  if (app.scene_manager == nullptr) return nullptr;
  // The lobby is loaded only if it is not already current. The pending scene change is processed
  // at once so that Current() below gives the new scene.
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  engine::Scene* scene = app.scene_manager->Current();
  const LobbyDialogFactory* factory = FindLobbyDialog(name);
  if (scene == nullptr || factory == nullptr) return nullptr;
  LobbyDialogHost host{*scene, app, scene->Root(engine::Layer::Modal)};
  std::shared_ptr<LobbyDialog> dialog = (*factory)(host);
  // The scene shares ownership from here on. Without this the dialog would be destroyed when the
  // local shared pointer goes, and the returned plain pointer would dangle.
  scene->Keep(dialog);
  return dynamic_cast<Controller*>(dialog.get());
}

const app::ScreenshotHookRegistration kNoticeShot{"Notice", [](app::AppContext& app) {
  if (auto* notice = OpenOverLobby<NoticeDialogController>(app, "Notice"))
    notice->InitDialog("Notice",
                       "Diwali weekend: every four-player table pays a double prize until Sunday midnight.\n\n"
                       "New: private tables for up to four friends with a room code.");
  // Time moves on even if the dialog did not open, so the hook still ends in a settled frame.
  if (app.advance) app.advance(0.8);
}};

const app::ScreenshotHookRegistration kBannerShot{"Banner", [](app::AppContext& app) {
  if (auto* banner = OpenOverLobby<BannerDialogController>(app, "Banner")) {
    std::vector<records::BannerDataModel> list(3);
    // Gives the three banners the ids, addresses and picture names ending in 1, 2 and 3.
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].Id = std::to_string(i + 1);
      list[i].Url = "https://example.org/offer/" + std::to_string(i + 1);
      list[i].Img = "Info/SampleBanner/" + std::to_string(i + 1);
    }
    banner->OnInit(list);
    // The sample pictures are drawn here, not downloaded.
    for (size_t i = 0; i < list.size(); ++i) {
      // PageAt gives null for a banner whose page could not be made, so such an entry is skipped.
      if (auto* page = banner->PageAt(i)) {
        // This must follow OnInit, which creates the pages and turns their loading nodes on.
        if (auto* image = engine::Binder(*page).TryBind<engine::Image>("image")) image->SetSprite(*list[i].Img);
        if (auto* loading = engine::Binder(*page).TryBind<engine::Node>("Loading")) loading->SetActive(false);
      }
    }
  }
  // 0.8 seconds is well under the carousel's four-second page time, so the first page is still the
  // one shown.
  if (app.advance) app.advance(0.8);
}};

// The lobby with two headlines under way in its ticker.
const app::ScreenshotHookRegistration kHeadlinesShot{"Headlines", [](app::AppContext& app) {
  if (app.scene_manager == nullptr) return;
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  if (auto* lobby = LobbyController::Current()) {
    std::vector<records::HeadlinesDataModel> headlines(2);
    headlines[0].Headlines = "Weekend cup starts on Friday";
    headlines[1].Headlines = "Invite friends to a private table with a room code";
    // Replaces the random choice with the last entry, index 1 of the two here, so that the picture
    // comes out the same on each run. It is set before OnHeadlines so that it is in place for the
    // first choice.
    lobby->Headlines().pick = [](size_t count) { return count - 1; };
    lobby->Headlines().OnHeadlines(headlines);
  }
  // The ticker waits one second before its first headline, which leaves about eight of these nine
  // seconds for the text to travel.
  if (app.advance) app.advance(9);
}};

}  // namespace
}  // namespace ludo::lobby::announcements
