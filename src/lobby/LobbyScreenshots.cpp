// `ludo --screenshot FILE --scene _Lobby --dialog NAME [--language hi]`: the lobby with a sample
// player, its counts in, and the lobby's own sheets and questions, animations settled.
#include <functional>

#include "engine/MainLoop.h"
#include "lobby/LobbyController.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::lobby {
namespace {

// Overwrites the stored profile and contact data, so it has to run before the lobby is loaded if
// the lobby is to start from these values.
void SamplePlayer(bool registered) {
  records::UserProfileModel profile;
  profile.UName = registered ? "Asha Verma" : "Guest";
  profile.UserId = "1001";
  profile.MobNo = "9876543210";
  // A value this short names a built-in avatar, so the picture needs no download.
  profile.PPic = "3";
  profile.Coins = 1250.5;
  profile.IsProfileLock = false;
  profile.userType = registered ? records::UserType::Registered : records::UserType::Guest;
  (void)shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile));
  records::ContactModel contact;
  contact.IsAddCoinVisible = true;
  contact.IsWithdrawVisible = true;
  contact.IsLeaderboardVisible = true;
  (void)shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact));
}

using Open = std::function<void(LobbyController&)>;

// Wraps one action on the lobby into a hook. The order matters: store the player, load the scene,
// fill in the counts, perform the action, then let time pass.
app::ScreenshotHook Screen(Open open, bool registered = true) {
  return [open = std::move(open), registered](app::AppContext& app) {
    SamplePlayer(registered);
    // A fresh lobby for the sample player, whatever the run showed before.
    if (app.load_scene && app.load_scene("_Lobby") && app.scene_manager) app.scene_manager->ProcessPending();
    LobbyController* lobby = LobbyController::Current();
    // Without a lobby the hook ends here and `open` is not called.
    if (lobby == nullptr) return;
    records::OnlinePlayers players;
    players.Classic = "1284";
    players.OneGoti = "356";
    // The counts are handed in directly, the same call the lobby makes when the online-players
    // event arrives.
    lobby->UpdatedOnlinePlayers(players);
    open(*lobby);
    // Time moves on only after `open`, so animations it started are carried forward before the
    // picture is taken.
    if (app.advance) app.advance(0.8);
  };
}

// The empty action leaves the plain home screen.
const app::ScreenshotHookRegistration kLobby{"Lobby", Screen([](LobbyController&) {})};
// Passing false stores a guest profile; IsGuestUser is called here for what it puts on screen, and
// any result is ignored.
const app::ScreenshotHookRegistration kGuest{"LobbyGuest", Screen([](LobbyController& lobby) { lobby.IsGuestUser(); },
                                                                 false)};
const app::ScreenshotHookRegistration kNotice{"LobbyNotice", Screen([](LobbyController& lobby) {
                                                records::NoticeModel notice;
                                                notice.Msg = "Weekend tournament: double prizes on every "
                                                             "four-player table until Sunday night!";
                                                // Raised before the notice is handed over, so the
                                                // handler already sees the flag set.
                                                shell::Constant::IsShowNotice = true;
                                                lobby.OnResponseNoticeData(notice);
                                              })};

}  // namespace
}  // namespace ludo::lobby
