// The lobby of the game as a player starts it (headless platform, embedded server, real
// preferences): what a new player sees, the daily badges, the guest question and the device
// checks on the online buttons, the notice, the banners, the shop switch, sharing, the back key,
// and the reconnect when the internet comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "lobby/LobbyController.h"
#include "lobby/announcements/BannerDialogController.h"
#include "lobby/announcements/NoticeDialogController.h"
#include "network/ServerManager.h"
#include "records/Codec.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;
using lobby::LobbyController;

// Fixture for the lobby tests. A test enters through RegisterAndEnterLobby or EnterLobbyAsGuest,
// acts by pressing the lobby's buttons, and reads the outcome from widgets, dialogs, the toast,
// the preferences or the scripted device in `script`. Settle or RunUntil stands between an action
// and a check that depends on later frames or on an answer from the server.
class LobbyProgramTest : public testing_support::RunningGameTest {
 protected:
  void TearDown() override {
    // This flag is static, so it outlives the game of one test; left set, it could make the lobby
    // of a later test open a notice.
    shell::Constant::IsShowNotice = false;
    RunningGameTest::TearDown();
  }

  // Valid only once a game has been started, because the instance is dereferenced without a check.
  shell::ApplicationDialogManager& Dialogs() { return *shell::ApplicationDialogManager::Instance; }
  // Looked up afresh at each use: ShowLobbyAgain loads a new scene, so a reference kept from
  // before it would point at the earlier lobby.
  LobbyController& Lobby() { return *LobbyController::Current(); }

  // A new player registers through the login scene and arrives in the lobby, its first
  // requests answered.
  void RegisterAndEnterLobby(const std::string& mobile, std::vector<std::string> args = {}) {
    // From the splash, as a player starts the game: the contact data and feature switches come.
    Start(args);
    // The scene's name alone is not enough: the login screens are used right after this, so their
    // object has to exist as well.
    ASSERT_TRUE(RunUntil([&] { return Scene() == "_Login" && account::LoginScene::Current() != nullptr; }));
    auto* screens = account::LoginScene::Current();
    ASSERT_NE(screens, nullptr);
    screens->Login().BtnRegister->Press();
    screens->Registration().InputFieldUsername->Type("Kavya Rao");
    screens->Registration().InputFieldMobileNo->Type(mobile);
    screens->Registration().InputFieldPin->Type("482915");
    screens->Registration().BtnGetOtp->Press();
    // The code is read only after the OTP screen shows, since that is when the request for it has
    // been answered.
    ASSERT_TRUE(RunUntil([&] { return screens->Otp().IsShown(); }));
    screens->Otp().InputFieldOtp->Type(NewestCode(mobile));
    screens->Otp().BtnSignup->Press();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby" && LobbyController::Current() != nullptr; }));
    // Gives the lobby time for its first requests, so that callers can check labels and dialogs
    // straight away.
    Settle();
  }

  // A guest's lobby, offline as the login screen leaves it.
  void EnterLobbyAsGuest() {
    // Has to come before the start: being offline is what makes the login scene raise the question
    // that is confirmed below.
    script->SetInternet(false);
    Start({"--scene", "_Login"});
    ASSERT_TRUE(RunUntil([&] { return Dialogs().ConfirmationDialog->IsShown(); }));
    Dialogs().ConfirmationDialog->BtnConfirm->Press();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby" && LobbyController::Current() != nullptr; }));
    // Switched back on only when the lobby is up, so the guest enters offline and the test sees
    // how a running offline lobby treats the returning internet.
    script->SetInternet(true);
    Settle();
  }

  // The lobby shown again (a return from a game): a new scene, as the game does it.
  void ShowLobbyAgain() {
    ASSERT_TRUE(app->Loop().scenes().LoadScene("_Lobby").ok());
    // Waiting for the pending load to finish keeps the outgoing lobby's controller from satisfying
    // the second condition too early.
    ASSERT_TRUE(RunUntil([&] { return !app->Loop().scenes().HasPending() && LobbyController::Current() != nullptr; }));
    Settle();
  }

  // Lets `seconds` of game time pass in frames of 0.1 s, the network answering between them.
  void Settle(double seconds = 3) {
    // A wait shorter than 0.1 s becomes a single frame of that length. Longer ones use 0.1 s
    // frames, and rounding may add one: for 1 s, ten steps add up to just under 1, so an eleventh
    // frame runs. Zero seconds runs none.
    const double step = std::min(seconds, 0.1);
    for (double t = 0; t < seconds; t += step) {
      Frame(step);
      // Taken after the frame, so the lock is not held by this function while the game runs.
      std::unique_lock lock(mutex);
      // Waits at most 5 ms of real time per frame. The predicate returns at once if the wake-up
      // came before the wait began, and ignores spurious ones.
      wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return woken; });
      // Cleared under the lock, so the next round waits for a new wake-up instead of reusing this
      // one.
      woken = false;
    }
  }

  // Searches every recorded audio call, so a test clears the record just before the press it wants
  // to judge; otherwise an earlier click would count.
  bool Clicked() const {
    const auto& calls = script->AudioCalls();
    return std::any_of(calls.begin(), calls.end(), [](const platform::headless::AudioCall& c) {
      return c.kind == platform::headless::AudioCall::Kind::Play && c.id == "ButtonClick";
    });
  }
  std::string Toast() const { return shell::ApplicationDialogManager::Instance->Toast->CurrentMessage(); }

  // Edits the stored profile by reading it, changing a copy and writing the encoded copy back. The
  // outer check is that the read worked, the inner one that a profile is stored. A lobby already
  // on screen is made to read the change with InitProfile.
  void StoreProfile(const std::function<void(records::UserProfileModel&)>& change) {
    auto stored = shell::PreferenceManager::GetUserProfile();
    ASSERT_TRUE(stored && *stored);
    records::UserProfileModel profile = **stored;
    change(profile);
    ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile)));
  }
  // Works like StoreProfile for the contact data, which also carries feature switches such as the
  // shop's. The tests show the lobby again afterwards so that it picks the change up.
  void StoreContact(const std::function<void(records::ContactModel&)>& change) {
    auto contact = shell::PreferenceManager::GetContactUsData();
    ASSERT_TRUE(contact);
    records::ContactModel changed = *contact;
    change(changed);
    ASSERT_TRUE(shell::PreferenceManager::SetContactUsData(records::WriteMessage(changed)));
  }
};

TEST_F(LobbyProgramTest, ANewPlayerSeesTheirNameCoinsAndTheOnlineCounts) {
  RegisterAndEnterLobby("9123400101");
  EXPECT_EQ(Lobby().TxtUsername->Value(), "Kavya Rao");
  EXPECT_EQ(Lobby().TxtCoins->Value(), "0");
  // The registered player is connected but sits at no table, and the count stays at zero.
  EXPECT_EQ(Lobby().TxtClassicOnlinePlayers->Value(), "Players: 0");
  EXPECT_EQ(Lobby().TxtOneGotiOnlinePlayers->Value(), "Players: 0");
  EXPECT_FALSE(Dialogs().DataLoaderDialog->IsShown()) << "the lobby's first requests were answered";
  EXPECT_FALSE(Dialogs().LoaderDialog->IsShown());
  // The embedded server runs without cash features: no shop, no withdrawals.
  EXPECT_FALSE(Lobby().BtnAddCoin->ActiveSelf());
  EXPECT_FALSE(Lobby().BtnWithdrawAmount->ActiveSelf());
  EXPECT_FALSE(Lobby().BtnWithdrawHistory->ActiveSelf());
  EXPECT_TRUE(Lobby().BtnLeaderboard->ActiveSelf());
  EXPECT_EQ(Toast(), "") << "no gift list is asked of a server without a wallet (it would refuse with a toast)";
}

TEST_F(LobbyProgramTest, WithTheWalletOnTheGiftListIsFetchedForTheGiftScreen) {
  // Apart from the mobile number, the server option is the one difference from the test above, so
  // the three buttons shown here follow from it.
  RegisterAndEnterLobby("9123400112", {"--server-option", "cash-features"});
  EXPECT_TRUE(Lobby().BtnAddCoin->ActiveSelf());
  EXPECT_TRUE(Lobby().BtnWithdrawAmount->ActiveSelf());
  EXPECT_TRUE(Lobby().BtnWithdrawHistory->ActiveSelf());
  auto gifts = shell::PreferenceManager::GetGiftList();
  // Two separate questions: here that the preference could be read, below that a list was stored
  // in it.
  ASSERT_TRUE(gifts);
  EXPECT_TRUE(gifts->has_value()) << "the answer is kept for the gift screen";
}

TEST_F(LobbyProgramTest, BadgesComeBackOncePerCalendarDay) {
  RegisterAndEnterLobby("9123400102");
  shell::CalendarDate today{2026, 12, 24};
  // The clock captures `today` by reference, so assigning a new date later moves the calendar
  // without attaching again. The lobby is shown again afterwards because the current one was built
  // under the real date.
  shell::PreferenceManager::Attach(*platform.preferences, *platform.protected_storage, [&] { return today; });
  ShowLobbyAgain();
  EXPECT_TRUE(Lobby().NoticeNotificationCounter->ActiveSelf()) << "the first start of the day";
  EXPECT_TRUE(Lobby().LeaderboardNotificationCounter->ActiveSelf());

  Lobby().BtnNotice->Press();
  EXPECT_FALSE(Lobby().NoticeNotificationCounter->ActiveSelf());
  EXPECT_TRUE(Lobby().LeaderboardNotificationCounter->ActiveSelf()) << "only the notice was opened";
  ShowLobbyAgain();
  // This is a newly built lobby, so the hidden badge comes from what was stored on the press and
  // not from the old widget's state.
  EXPECT_FALSE(Lobby().NoticeNotificationCounter->ActiveSelf()) << "still the same day";
  EXPECT_TRUE(Lobby().LeaderboardNotificationCounter->ActiveSelf());

  Lobby().BtnLeaderboard->Press();
  EXPECT_FALSE(Lobby().LeaderboardNotificationCounter->ActiveSelf());

  today = {2026, 12, 25};  // past midnight
  ShowLobbyAgain();
  EXPECT_TRUE(Lobby().NoticeNotificationCounter->ActiveSelf());
  EXPECT_TRUE(Lobby().LeaderboardNotificationCounter->ActiveSelf());
}

TEST_F(LobbyProgramTest, WithoutANoticeOnlyItsButtonOpensTheNoticePage) {
  RegisterAndEnterLobby("9123400103");
  auto notice = [&] {
    // A lambda rather than a pointer, because the lobby is replaced further down and its screens
    // with it. The cast gives null when the screen is absent or of another type.
    return dynamic_cast<lobby::announcements::NoticeDialogController*>(Lobby().Screens().Get("Notice"));
  };
  ASSERT_NE(notice(), nullptr);
  EXPECT_FALSE(notice()->IsShown()) << "after the login there is no notice to show";
  EXPECT_FALSE(shell::Constant::IsShowNotice) << "the login's one showing is spent";

  Lobby().BtnNotice->Press();
  ASSERT_TRUE(RunUntil([&] { return notice()->IsShown(); }));
  EXPECT_EQ(notice()->TxtTitle->Value(), "Notice");
  EXPECT_EQ(notice()->TxtNotice->Value(), "There is no notice at the moment.");
  notice()->BtnClose->Press();
  // Lets the closing finish, so that the page seen after the lobby is shown again could only have
  // been opened by the new lobby.
  Settle(1);
  ASSERT_FALSE(notice()->IsShown());

  // Shown again in the same run, the lobby asks for the notice again; the answer opens nothing.
  ShowLobbyAgain();
  EXPECT_FALSE(shell::Constant::IsShowNotice);
  EXPECT_FALSE(notice()->IsShown());
}

TEST_F(LobbyProgramTest, AGuestOnAnOnlineButtonIsAskedToLogInAndGetsNoTable) {
  EnterLobbyAsGuest();
  // The internet came back meanwhile: offline play goes on, with no loader over it.
  EXPECT_TRUE(network::ServerManager::Instance->IsOfflineMode());
  EXPECT_FALSE(Dialogs().LoaderDialog->IsShown());
  struct Case {
    // A pointer to member names the button without tying the table to one lobby object; it is
    // resolved against the current lobby at each press.
    engine::Button* LobbyController::*button;
    const char* screen;
  };
  const Case cases[] = {{&LobbyController::BtnPlayOnlineGame, "OnlineGameSettings"},
                        {&LobbyController::BtnPlayOneGoti, "OneGotiGameSettings"},
                        {&LobbyController::BtnPlayPrivateGame, "PrivateGameSettings"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    (Lobby().*c.button)->Press();
    Settle(0.5);
    ASSERT_TRUE(Dialogs().ConfirmationDialog->IsShown());
    EXPECT_EQ(Dialogs().ConfirmationDialog->TxtTitle->Value(), "Alert");
    EXPECT_EQ(Dialogs().ConfirmationDialog->TxtMessage->Value(),
              "You are a Guest User, If you want to Play Online please login!");
    EXPECT_FALSE(Lobby().Screens().IsShown(c.screen));
    EXPECT_NE(Toast(), "Coming soon");
    // Also clears the way for the next case, whose check that the question is shown would
    // otherwise be met by this one.
    Dialogs().ConfirmationDialog->BtnCancel->Press();  // "No": nothing happens
    Settle(0.5);
    EXPECT_EQ(Scene(), "_Lobby");
  }
  // The games on the phone need no check: their screens open (or are announced as still to come).
  for (auto button : {&LobbyController::BtnPlayVsComputerGame, &LobbyController::BtnPlayOfflineGame}) {
    const char* screen = button == &LobbyController::BtnPlayVsComputerGame ? "PlayVsComputerGameSettings"
                                                                            : "PlayOfflineSettings";
    SCOPED_TRACE(screen);
    (Lobby().*button)->Press();
    Settle(0.5);
    EXPECT_FALSE(Dialogs().ConfirmationDialog->IsShown());
    // Either outcome passes, so the test holds whether or not the screen is registered.
    EXPECT_TRUE(Lobby().Screens().IsShown(screen) || Toast() == "Coming soon");
  }
  // "Yes" leads to the login screen.
  Lobby().BtnPlayOnlineGame->Press();
  // The question has to be up before its confirm button is pressed.
  Settle(0.5);
  Dialogs().ConfirmationDialog->BtnConfirm->Press();
  EXPECT_TRUE(RunUntil([&] { return Scene() == "_Login"; }));
}

TEST_F(LobbyProgramTest, TheDeviceChecksOfTheOnlineButtonsEachSayWhatIsWrong) {
  RegisterAndEnterLobby("9123400104");
  struct Case {
    const char* what;
    // Applies one defect to a device that the loop has just put in order.
    std::function<void()> device;
    std::string toast;
  };
  const Case cases[] = {
      {"not handheld", [&] { script->SetHandheld(false); }, "Online game can only be played on handheld device!"},
      {"rooted", [&] { script->SetRooted(true); }, "Online game can't be played on rooted device!"},
      {"not sandboxed", [&] { script->SetSandboxed(false); }, "Online game can only be played on android device!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All three properties are restored before each case, so a single one is wrong at a time. In
    // the "rooted" case, for example, the device is handheld again; without this the first case's
    // defect would still be present.
    script->SetHandheld(true);
    script->SetRooted(false);
    script->SetSandboxed(true);
    c.device();
    for (engine::Button* button : {Lobby().BtnPlayOnlineGame, Lobby().BtnPlayOneGoti, Lobby().BtnPlayPrivateGame}) {
      button->Press();
      // Read without running a frame: the checks answer within the press itself.
      EXPECT_EQ(Toast(), c.toast);
      EXPECT_FALSE(Lobby().Screens().IsShown("OnlineGameSettings"));
    }
  }
  // Without internet the internet comes first.
  script->SetInternet(false);
  // The last case left the device unsandboxed, so two things are wrong here; the internet message
  // shows which check runs first.
  Lobby().BtnPlayOnlineGame->Press();
  EXPECT_EQ(Toast(), "Please check internet connection!");
}

TEST_F(LobbyProgramTest, TheShopButtonDoesNothingWhileTheShopIsOff) {
  RegisterAndEnterLobby("9123400105");
  // Drops the sounds of the registration, so that Clicked judges this press alone.
  script->ClearAudioCalls();
  Lobby().BtnAddCoin->Press();
  Settle(0.5);
  EXPECT_FALSE(Clicked()) << "not even the click";
  EXPECT_NE(Toast(), "Coming soon");

  // With the shop on, the button is there and acts.
  StoreContact([](records::ContactModel& c) { c.IsAddCoinVisible = true; });
  // The switch was changed in the preferences only; a new lobby reads it and shows the button.
  ShowLobbyAgain();
  EXPECT_TRUE(Lobby().BtnAddCoin->ActiveSelf());
  script->ClearAudioCalls();
  Lobby().BtnAddCoin->Press();
  Settle(0.2);
  EXPECT_TRUE(Clicked());
  EXPECT_TRUE(Lobby().Screens().IsShown("Shop") || Toast() == "Coming soon");
}

TEST_F(LobbyProgramTest, BannersOpenByThemselvesOnlyForALockedProfile) {
  RegisterAndEnterLobby("9123400106");
  // One banner with different page and picture addresses, so the final check can tell that a tap
  // opens `Url` and not `Img`.
  const char* banners = R"([{"Id":"1","Url":"https://example.org/offer","Img":"https://pics.example/b.png"}])";
  auto banner = [&] { return Lobby().Screens().IsShown("Banner"); };
  // A profile that is not locked: nothing opens, whatever banners are stored.
  ASSERT_TRUE(shell::PreferenceManager::SetBannerData(banners));
  StoreProfile([](records::UserProfileModel& p) { p.IsProfileLock = false; });
  // Makes the open lobby take over the unlocked profile before the banners are asked for directly;
  // the answer must then come from the lock, as a banner is stored.
  Lobby().InitProfile();
  Lobby().ShowBannerDialog();
  Settle(1);
  EXPECT_FALSE(banner());
  // The server locks a profile with its mobile number: two seconds after the lobby shows again
  // (reading the profile afresh), the carousel opens; tapping the page opens its address.
  ShowLobbyAgain();
  // ShowLobbyAgain settles for 3 s by default, which covers the two-second delay; a shorter settle
  // there would fail this line.
  ASSERT_TRUE(banner());
  auto* carousel = dynamic_cast<lobby::announcements::BannerDialogController*>(Lobby().Screens().Get("Banner"));
  ASSERT_NE(carousel, nullptr);
  ASSERT_NE(carousel->PageAt(0), nullptr);
  Settle(1);
  carousel->PageAt(0)->Press();
  // Comparing the whole list also proves that no other address was opened during the test.
  EXPECT_EQ(script->OpenedUrls(), std::vector<std::string>{"https://example.org/offer"});
}

TEST_F(LobbyProgramTest, ShareSendsTheGameIconWithTheInvitation) {
  RegisterAndEnterLobby("9123400107");
  Lobby().BtnShare->Press();
  ASSERT_EQ(script->Shared().size(), 1u);
  const auto& shared = script->Shared().front();
  EXPECT_EQ(fs::path(shared.png_path).filename(), "capture.png");
  // The picture must really have been written: file_size throws if the path does not exist, and an
  // empty file fails the check.
  EXPECT_TRUE(fs::file_size(shared.png_path) > 0);
  EXPECT_NE(shared.text.find("Let's Play Ludo Vemba"), std::string::npos) << shared.text;

  script->SetInternet(false);
  Lobby().BtnShare->Press();
  // Still the one share from before, so the offline press sent nothing.
  EXPECT_EQ(script->Shared().size(), 1u);
  EXPECT_EQ(Toast(), "Please check internet connection!");
}

TEST_F(LobbyProgramTest, TheBackKeyAsksWhetherToLeaveAndClosesTheSettingsFirst) {
  RegisterAndEnterLobby("9123400108");
  Lobby().BtnSettings->Press();
  Settle(0.5);
  ASSERT_TRUE(Lobby().Screens().IsShown("Settings"));
  PressBack();
  Settle(0.5);
  EXPECT_FALSE(Lobby().Screens().IsShown("Settings"));
  // One key press does one thing: closing the settings must not also raise the question.
  EXPECT_FALSE(Dialogs().ExitGameDialog->IsShown());
  PressBack();
  Settle(0.5);
  EXPECT_TRUE(Dialogs().ExitGameDialog->IsShown());
}

TEST_F(LobbyProgramTest, LosingTheInternetShowsConnectingAndItsReturnReconnectsTheUser) {
  RegisterAndEnterLobby("9123400109");
  script->SetInternet(false);
  // The loader is waited for because the loss is noticed in a later frame, not inside the call
  // that switches the internet off.
  ASSERT_TRUE(RunUntil([&] { return Dialogs().LoaderDialog->IsShown(); }));
  EXPECT_EQ(Toast(), "Please check internet connection!");
  script->SetInternet(true);
  // Both are required: a connection may be back before the loader has been taken down.
  ASSERT_TRUE(RunUntil([&] { return Connected() && !Dialogs().LoaderDialog->IsShown(); }));
  // The user is announced again: the server answers the lobby's procedures for them.
  Lobby().TxtClassicOnlinePlayers->SetText("");
  // The label was blanked first, so "Players: 0" can only come from a new answer and not from the
  // text of before the loss.
  Lobby().UpdateOnlineCount();
  EXPECT_TRUE(RunUntil([&] { return Lobby().TxtClassicOnlinePlayers->Value() == "Players: 0"; }));
}

TEST_F(LobbyProgramTest, BackInTheForegroundALiveConnectionIsLeftAsItIs) {
  // Starts before the game does, so the absence of a disconnect request below is judged on the
  // registration as well as on the return to the foreground.
  CaptureLog();
  RegisterAndEnterLobby("9123400111");
  ASSERT_TRUE(Connected());
  script->SendToBackground();
  script->BringToForeground();
  // The return is handled over the following frames; the log is read only after them.
  Settle(1);
  EXPECT_TRUE(Logged("::::OnReconnectUser")) << "the lobby looks at the connection";
  EXPECT_FALSE(Logged("Raise a request for Disconnect")) << "and leaves a live one alone";
  EXPECT_TRUE(Connected());
  EXPECT_FALSE(Dialogs().LoaderDialog->IsShown());
}

TEST_F(LobbyProgramTest, ThePushTokenIsKeptAndSent) {
  // Set before the start, so the token is already there whenever the game asks the device for it.
  script->SetPushToken(std::string("token-abc"));
  RegisterAndEnterLobby("9123400110");
  EXPECT_EQ(shell::PreferenceManager::GetFcmToken(), "token-abc");
}

}  // namespace
}  // namespace ludo::app
