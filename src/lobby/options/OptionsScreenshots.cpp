// `ludo --screenshot FILE --scene _Lobby --dialog NAME [--language hi]` for the settings, rules,
// game-details and profile screens: opened through the lobby with a sample player and sample
// answers, their slide settled.
#include <functional>

#include "lobby/LobbyController.h"
#include "lobby/options/GameDetailsDialogController.h"
#include "lobby/options/GameRuleDialogController.h"
#include "lobby/options/SettingsDialogController.h"
#include "lobby/profile/ProfileDialogController.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::lobby::options {
namespace {

// Writes a made-up profile and contact record into the stored preferences, replacing what was
// there, so the screens read them by their usual path. Failed writes are ignored.
void SamplePlayer() {
  records::UserProfileModel profile;
  profile.UName = "Asha Verma";
  profile.UserId = "1001";
  profile.MobNo = "9876543210";
  profile.Email = "asha@example.com";
  profile.PPic = "3.png";
  profile.CountryId = "356";
  profile.Coins = 1250.5;
  profile.Earnings = "840.00";
  profile.GWon = "42";
  profile.WinR = "58";
  profile.TwoPWin = "30";
  profile.FourPWin = "9";
  profile.PvtTblWin = "3";
  profile.ReferralCode = "ASHA42";
  profile.ReferBy = "RAVI77";
  profile.isReferralLocked = true;
  profile.IsProfileLock = false;
  // The settings screen shows its PIN button only for a registered player.
  profile.userType = records::UserType::Registered;
  (void)shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile));
  records::ContactModel contact;
  contact.IsAddCoinVisible = true;
  contact.IsWithdrawVisible = true;
  contact.IsLeaderboardVisible = true;
  (void)shell::PreferenceManager::SetContactUsData(records::WriteMessage(contact));
}

const char* kClassicSample =
    "Each player has four pawns. Roll a 6 to bring a pawn out of home.\n\n"
    "Move a pawn forward by the number rolled. A 6 gives another roll; three 6s in a row pass the turn.\n\n"
    "Land on an opponent's pawn to send it home, except on a star. Bring all four pawns into the "
    "winning box to win.";

// Makes the hook for one screen: store the sample player, enter the lobby, find the screen by
// name, let fill open it, then run time forward. The name is kept as a bare pointer, so it must be
// a literal or otherwise outlive the hook.
template <class Screen>
app::ScreenshotHook Shot(const char* name, std::function<void(Screen&)> fill) {
  return [name, fill = std::move(fill)](app::AppContext& app) {
    // Comes before the scene loads, so the lobby is already built from the sample data.
    SamplePlayer();
    // The pending scene change is carried out here rather than on a later frame, because the next
    // line needs the lobby's controller.
    if (app.load_scene && app.load_scene("_Lobby") && app.scene_manager) app.scene_manager->ProcessPending();
    LobbyController* lobby = LobbyController::Current();
    if (lobby == nullptr) return;
    // Gives null for a missing screen and for one of another class; either way the hook ends
    // without opening anything.
    auto* screen = dynamic_cast<Screen*>(lobby->Screens().Get(name));
    if (screen == nullptr) return;
    fill(*screen);
    // Lets the slide-in finish before the picture is taken.
    if (app.advance) app.advance(0.8);
  };
}

// Four rows in the form the server's answer has, with every field filled, so no row falls back to
// an empty text.
std::vector<records::GameDetails> SampleWins() {
  auto win = [](const char* date, const char* bet, const char* rank, const char* prize) {
    records::GameDetails d;
    d.Date = date;
    d.Bet = bet;
    d.WinRank = rank;
    d.WinAmt = prize;
    return d;
  };
  return {win("24 Dec 2026", "50", "1", "90"), win("22 Dec 2026", "10", "1", "18"),
          win("19 Dec 2026", "100", "1", "180"), win("12 Dec 2026", "25", "1", "45")};
}

const app::ScreenshotHookRegistration kSettingsShot{
    "Settings", Shot<SettingsDialogController>("Settings", [](SettingsDialogController& s) { s.InitDialog(); })};
// The rules dialog is reached through the settings screen that owns it, hence "Settings" as the
// screen under the hook name "GameRule". The texts are handed over directly, so the dialog does
// not ask the server for them.
const app::ScreenshotHookRegistration kRuleShot{
    "GameRule", Shot<SettingsDialogController>("Settings", [](SettingsDialogController& s) {
      s.GameRule().InitDialog(kClassicSample, "One pawn each: the first pawn home wins.");
    })};
const app::ScreenshotHookRegistration kDetailsShot{
    "GameDetails", Shot<profile::ProfileDialogController>("Profile", [](profile::ProfileDialogController& p) {
      p.GameDetails().InitDialog(records::GameWinType::TWO_PLAYER);
      // Stands in for the server's answer. It has to follow InitDialog, which empties the list;
      // the other way round the sample rows would be gone.
      p.GameDetails().OnResponseGetGameWinDetails(SampleWins());
    })};
const app::ScreenshotHookRegistration kProfileShot{
    "Profile", Shot<profile::ProfileDialogController>("Profile", [](profile::ProfileDialogController& p) {
      p.InitDialog();
    })};
// The editor belongs to the profile screen, so the hook fetches "Profile" and opens the editor
// from there without opening the profile first.
const app::ScreenshotHookRegistration kEditShot{
    "EditProfile", Shot<profile::ProfileDialogController>("Profile", [](profile::ProfileDialogController& p) {
      p.Editor().InitDialog();
    })};

}  // namespace
}  // namespace ludo::lobby::options
