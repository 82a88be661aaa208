// The leaderboard by name, and its picture for
// `ludo --screenshot FILE --scene _Lobby --dialog Leaderboard|LeaderboardLastMonth [--language hi]`.
#include "engine/SceneManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/leaderboard/LeaderboardDialogController.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::lobby::leaderboard {
namespace {

using announcements::LoadInfoLayout;
using announcements::NoticeDialogController;

// OpenOverLobby finds this factory by its name. The notice page gets its own layout and services
// under the same parent, and the leaderboard then owns it, so both go together.
const LobbyDialogRegistration kLeaderboard{"Leaderboard", [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
  auto notice = std::make_unique<NoticeDialogController>(LoadInfoLayout(host.app, NoticeDialogController::kLayout),
                                                         host.parent, announcements::ForApp(host.app));
  return std::make_unique<LeaderboardDialogController>(LoadInfoLayout(host.app, LeaderboardDialogController::kLayout),
                                                       host.parent, announcements::ForApp(host.app),
                                                       std::move(notice));
}};

// Puts the sample player in the preferences, makes sure the lobby is the current scene and opens
// the leaderboard there through its registered factory. Returns null when there is no scene
// manager, scene or factory, so callers have to check. The stored profile is overwritten even if
// the dialog cannot be opened afterwards.
LeaderboardDialogController* OpenOverLobby(app::AppContext& app) {
  if (app.scene_manager == nullptr) return nullptr;
  // The sample player whose place is marked.
  records::UserProfileModel profile;
  profile.UName = "Asha Verma";
  profile.UserId = "1001";
  profile.MobNo = "9876543210";
  profile.PPic = "3";
  profile.userType = records::UserType::Registered;
  (void)shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile));
  // The scene change is only queued by load_scene; ProcessPending carries it out, so that
  // Current() below already gives the lobby. If the lobby cannot be loaded, the dialog opens over
  // whatever scene is current.
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  engine::Scene* scene = app.scene_manager->Current();
  const LobbyDialogFactory* factory = FindLobbyDialog("Leaderboard");
  if (scene == nullptr || factory == nullptr) return nullptr;
  LobbyDialogHost host{*scene, app, scene->Root(engine::Layer::Modal)};
  std::shared_ptr<LobbyDialog> dialog = (*factory)(host);
  // The scene shares ownership from here on, which keeps the returned plain pointer valid after
  // the local one is gone.
  scene->Keep(dialog);
  dialog->InitDialog();
  return dynamic_cast<LeaderboardDialogController*>(dialog.get());
}

// Builds one sample entry, with rank and points as text the way the server's model has them. The
// rank also makes the number differ: rank 5 gives "9876543215", which a row shows as "98765432**".
records::LeaderboardModel Place(int rank, const char* name, int points, const char* pic, const char* user) {
  records::LeaderboardModel m;
  m.UserId = user;
  m.Name = name;
  m.Rank = std::to_string(rank);
  m.Points = std::to_string(points);
  m.Pic = pic;
  m.MobNo = "98" + std::to_string(76543210 + rank);
  return m;
}

const app::ScreenshotHookRegistration kShot{"Leaderboard", [](app::AppContext& app) {
  if (auto* board = OpenOverLobby(app)) {
    records::LeaderboardDataModel data;
    data.Rules = "Win games at public tables to earn points.";
    // The lobby's sample player is "1001" (fifth here).
    data.LeaderBoardData = std::vector<records::LeaderboardModel>{Place(1, "Rohan Mehta", 148, "2", "2001"), Place(2, "Priya Nair", 131, "4", "2002"),
                            Place(3, "Kabir Singh", 117, "5", "2003"),  Place(4, "Sneha Das", 96, "6", "2004"),
                            Place(5, "Asha Verma", 88, "3", "1001"),    Place(6, "Vikram Rao", 71, "7", "2006"),
                            Place(7, "Neha Joshi", 64, "8", "2007")};
    // Handed in directly instead of waiting for a server. It passes the tab check because
    // InitDialog has just made this month's tab active.
    board->OnResponseGetLeaderboardList(data);
    board->ImgBanner->SetActive(true);
    board->ImgBanner->SetSprite("Leaderboard/SampleBanner");
  }
  // Time moves on even when the board could not be opened.
  if (app.advance) app.advance(0.8);
}};

const app::ScreenshotHookRegistration kLastMonthShot{"LeaderboardLastMonth", [](app::AppContext& app) {
  if (auto* board = OpenOverLobby(app)) {
    // Unlike SetIsOnWithoutNotify, this is meant to raise the change event: its handler activates
    // last month's tab, and without that the answer below would be dropped.
    board->ToggleLastMonth->SetIsOn(true);
    records::LeaderBoardPrevious month;
    month.MonthYear = "November 2026";
    records::LeaderboardModelPrevious winner;
    winner.Name = "Rohan Mehta";
    winner.Points = 212;
    winner.Rank = 1;
    winner.Pic = "2";
    // Shown as "98765000**".
    winner.MobNo = "9876500001";
    month.Players = std::vector<records::LeaderboardModelPrevious>{winner};
    board->OnResponseGetLeaderboardPrevMonthData({month});
    // Null unless the list has already bound a node for the first entry.
    if (auto* row = board->PreviousRow(0)) row->ImgPrize->SetSprite("Leaderboard/prize");
  }
  if (app.advance) app.advance(0.8);
}};

}  // namespace
}  // namespace ludo::lobby::leaderboard
