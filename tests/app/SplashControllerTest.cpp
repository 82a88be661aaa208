// Start-up's decisions from the web server's answer, as a table: what the splash shows and does
// for each app version, platform, installer and answer, written as a journal of what it asked of
// the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SplashController.h"
#include "network/SignalRConnection.h"
#include "records/Codec.h"

namespace ludo::app {
namespace {

using platform::VersionPlatform;

// Stands in for the game the controller talks to. Requests are appended to the journal in the
// order they arrive, while plain questions such as HasInternet and StoredCredentials leave no
// entry. The callbacks of a check, a connection and a login run inside the call itself, so
// InitDialog returns only when start-up has finished or an information dialog holds it up.
class JournalWorld final : public StartupWorld {
 public:
  std::vector<std::string> journal;
  bool internet = true;
  VersionPlatform platform = VersionPlatform::Android;
  // Not the store's id, so by default an outdated Android app takes the self-update path. The
  // store row of the table passes kStoreInstallerId to reach the store page instead.
  std::string installer = "org.ludovemba.desktop";
  // What a successful check hands over. It is not looked at when check_fails is set, so only tests
  // whose check succeeds need to fill it.
  std::optional<network::MaintenanceUpdateModel> answer;
  bool check_fails = false;
  bool connect_fails = false;
  std::optional<records::LoginReqModel> credentials;
  bool login_accepted = true;
  // The action of the newest information dialog, empty while none waits. A second ShowInfo
  // overwrites it.
  std::function<void()> info_button;

  // The player presses the information dialog's button.
  void Press() {
    ASSERT_TRUE(info_button) << "no information dialog open";
    // The slot is emptied before the action runs, because the action may check again and open the
    // next dialog within this same call. Clearing it afterwards would throw away that new dialog's
    // action, and the row that presses twice would find no dialog.
    std::exchange(info_button, nullptr)();
  }

  bool HasInternet() override { return internet; }
  VersionPlatform Platform() override { return platform; }
  std::string InstallerId() override { return installer; }
  void CheckMaintenance(std::function<void(const std::optional<network::MaintenanceUpdateModel>&)> answered,
                        std::function<void(const std::string&)> failed) override {
    journal.push_back("check");
    // Returning here keeps it to one callback per check: either failed or answered, not both.
    if (check_fails) return failed("no route to host");
    answered(answer);
  }
  void Connect(std::function<void()> connected, std::function<void(const std::string&)> failed) override {
    journal.push_back("connect");
    if (connect_fails) return failed("refused");
    connected();
  }
  std::optional<records::LoginReqModel> StoredCredentials() override { return credentials; }
  void RequestContactData() override { journal.push_back("contact data"); }
  void Login(const records::LoginReqModel& c, std::function<void()> logged_in,
             std::function<void()> refused) override {
    // Only the mobile number goes into the journal, and a login without one reads "login " with
    // nothing after it.
    journal.push_back("login " + c.MobNo.value_or(""));
    login_accepted ? logged_in() : refused();
  }
  void SignOutGoogle() override { journal.push_back("google sign-out"); }
  void ShowLoader(const std::string& status) override { journal.push_back("loader " + status); }
  void HideConfirmation() override { journal.push_back("hide confirmation"); }
  void ShowInfo(const std::string& title, const std::string& message, const std::string& button,
                std::function<void()> on_button) override {
    journal.push_back("info " + title + ": " + message + " [" + button + "]");
    // The action is kept, not run, so the controller gets no further until Press, as with a real
    // dialog that waits for the player.
    info_button = std::move(on_button);
  }
  void ShowToast(const std::string& text) override { journal.push_back("toast " + text); }
  void OpenSelfUpdate(const network::UpdateModel& update) override {
    journal.push_back("self-update " + update.UpdatedAndroidAppVersion.value_or(""));
  }
  void OpenStorePage(const std::string& url) override { journal.push_back("open " + url); }
  void Quit() override { journal.push_back("quit"); }
  void LoadScene(const std::string& name) override { journal.push_back("scene " + name); }
};

// Turns the JSON of a table row into the model the server's answer would give. Unreadable JSON
// marks the test as failed and yields an empty model. EXPECT is needed here, since a fatal ASSERT
// cannot be used in a function that returns a value.
network::MaintenanceUpdateModel Answer(const std::string& json) {
  auto model = records::ReadMessage<network::MaintenanceUpdateModel>(json);
  EXPECT_TRUE(model) << json;
  return model ? *model : network::MaintenanceUpdateModel{};
}

// The end of the journal when start-up goes through with an accepted stored login. The number has
// to match the MobNo the tests store, because journals are compared whole and in order.
const std::vector<std::string> kLogsIn = {"connect", "loader Loading", "contact data", "login 9876543210",
                                          "scene _Lobby"};

// Joins two stretches of a journal. The first is taken by value and extended, so shared constants
// such as kLogsIn stay unchanged.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Each row gives the complete journal, so an extra step fails it just as a missing one does.
// Versions compare as decimal numbers: 1.10 counts as 1.1, below 1.9, and 0.1.0 counts as 0.1. The
// block version is the highest that may start: with 2.2 an app at 2.3 stops after "check", with
// 2.3 it goes on.
TEST(SplashController, DecidesFromTheMaintenanceAndVersionAnswer) {
  struct Case {
    const char* what;
    const char* app_version;
    const char* answer;
    // Each press under forceful maintenance brings a new check and a new dialog, so two presses
    // give three of both. Elsewhere one press carries start-up on.
    int presses = 0;  // of the information dialog's button
    std::vector<std::string> journal;
    // The platform and installer come last so that most rows can leave them out. A row that sets
    // the installer must spell out the platform too.
    VersionPlatform platform = VersionPlatform::Android;
    const char* installer = "org.ludovemba.desktop";
  } cases[] = {
      {"a version above the block version stops start-up",
       "2.3",
       R"({"ActiveAppVersion":{"BlockVersion":"2.2","UpdatedAndroidAppVersion":"2.3"}})",
       0,
       {"check"}},
      {"the block version itself and the newest version log in", "2.3",
       R"({"ActiveAppVersion":{"BlockVersion":"2.3","UpdatedAndroidAppVersion":"2.3"}})", 0,
       Then({"check"}, kLogsIn)},
      {"1.10 is older than 1.9: the update opens",
       "1.10",
       R"({"ActiveAppVersion":{"UpdatedAndroidAppVersion":"1.9"}})",
       0,
       {"check", "hide confirmation", "self-update 1.9"}},
      {"forceful maintenance up to 2.4 keeps 2.3 in its loop",
       "2.3",
       R"({"MaintenanceModel":{"IsForefull":true,"Msg":"Back soon"},
           "ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4"}})",
       2,
       {"check", "info Maintenance: Back soon [OK]", "check", "info Maintenance: Back soon [OK]", "check",
        "info Maintenance: Back soon [OK]"}},
      {"forceful maintenance up to 2.4 lets 2.5 through", "2.5",
       R"({"MaintenanceModel":{"IsForefull":true,"Msg":"Back soon"},
           "ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4"}})",
       1, Then({"check", "info Maintenance: Back soon [OK]"}, kLogsIn)},
      {"maintenance that is not forceful lets every version through", "2.3",
       R"({"MaintenanceModel":{"IsForefull":false,"Msg":"Slow today"},
           "ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4"}})",
       1, Then({"check", "info Maintenance: Slow today [OK]"}, kLogsIn)},
      {"forceful maintenance compares the iOS version on iOS", "2.3",
       R"({"MaintenanceModel":{"IsForefull":true,"Msg":"m"},
           "ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4","UpdatedIOSAppVersion":"2.2"}})",
       1, Then({"check", "info Maintenance: m [OK]"}, kLogsIn), VersionPlatform::IOS},
      {"forceful maintenance never loops on other platforms", "2.3",
       R"({"MaintenanceModel":{"IsForefull":true,"Msg":"m"},
           "ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4","UpdatedIOSAppVersion":"2.4"}})",
       1, Then({"check", "info Maintenance: m [OK]"}, kLogsIn), VersionPlatform::Other},
      {"an installation from elsewhere updates itself",
       "2.3",
       R"({"ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4","IsForcefulUpdate":false}})",
       0,
       {"check", "hide confirmation", "self-update 2.4"}},
      {"a store installation is sent to the store page",
       "2.3",
       R"({"ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4",
           "AndroidAppStoreLink":"https://store.example/ludo"}})",
       1,
       {"check", "hide confirmation",
        "info Alert: A newer version of your app is available. Please Update! [Update]",
        "open https://store.example/ludo", "quit"},
       VersionPlatform::Android,
       kStoreInstallerId},
      {"an iOS app is not held up by a newer Android version", "2.3",
       R"({"ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.4"}})", 0,
       Then({"check", "hide confirmation"}, kLogsIn), VersionPlatform::IOS},
      {"empty version fields set no bound", "2.3", R"({"ActiveAppVersion":{}})", 0, Then({"check"}, kLogsIn)},
      {"the build's three-part version counts by its leading number", "0.1.0",
       R"({"ActiveAppVersion":{"BlockVersion":"0.1","UpdatedAndroidAppVersion":"0.1"}})", 0,
       Then({"check"}, kLogsIn)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row gets a fresh world, so no journal or open dialog carries over. It is declared
    // before the controller that works on it and is therefore destroyed after it.
    JournalWorld world;
    world.platform = c.platform;
    world.installer = c.installer;
    world.answer = Answer(c.answer);
    // The optional must hold a model before its MobNo can be set on the next line.
    world.credentials = records::LoginReqModel{};
    world.credentials->MobNo = "9876543210";
    SplashController splash(world, c.app_version);
    splash.InitDialog();
    for (int i = 0; i < c.presses; ++i) world.Press();
    EXPECT_EQ(world.journal, c.journal);
  }
}

// The answer names the app's own version, 2.3, so each row passes the check at once and differs
// only in what follows. A rejected login leads to the login screen without a Google sign-out,
// which belongs to the row with no credentials. A failed connection ends start-up with a toast,
// before any loader or scene.
TEST(SplashController, LogsInOrSendsThePlayerToTheLoginScreen) {
  struct Case {
    const char* what;
    bool credentials;
    bool accepted;
    bool connect_fails;
    std::vector<std::string> journal;
  } cases[] = {
      {"stored credentials the server accepts", true, true, false, kLogsIn},
      {"stored credentials the server rejects (it shows its own message)",
       true,
       false,
       false,
       {"connect", "loader Loading", "contact data", "login 9876543210", "scene _Login"}},
      {"no stored credentials",
       false,
       true,
       false,
       {"connect", "loader Loading", "contact data", "google sign-out", "scene _Login"}},
      {"the game server cannot be reached",
       true,
       true,
       true,
       {"connect", "toast Failed to Connect to server"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JournalWorld world;
    world.answer = Answer(R"({"ActiveAppVersion":{"UpdatedAndroidAppVersion":"2.3"}})");
    // The comma joins both assignments into one statement, so both depend on the if.
    if (c.credentials) world.credentials = records::LoginReqModel{}, world.credentials->MobNo = "9876543210";
    world.login_accepted = c.accepted;
    world.connect_fails = c.connect_fails;
    SplashController splash(world, "2.3");
    splash.InitDialog();
    EXPECT_EQ(world.journal, Then({"check"}, c.journal));
  }
}

// The connection's events belong to the class and not to an object, so the test can raise them
// without a connection and they outlive the controller.
TEST(SplashController, WaitsForTheInternetAndChecksAgainOnEveryReturnOrReconnect) {
  JournalWorld world;
  world.internet = false;
  // A failing check leaves a single "check" in the journal and nothing after it, so the checks can
  // be counted directly.
  world.check_fails = true;
  {
    // The inner scope destroys the controller while the world lives on, which lets the lines after
    // it raise events with no splash left.
    SplashController splash(world, "2.3");
    splash.InitDialog();
    EXPECT_TRUE(world.journal.empty()) << "nothing is sent without internet";
    network::SignalRConnection::InternetStateChange.Invoke(network::InternetState::Disconnect);
    network::SignalRConnection::InternetStateChange.Invoke(network::InternetState::Connect);
    // A failed check waits for the next event: the connection being reopened.
    network::SignalRConnection::ReconnectedToServer.Invoke();
    EXPECT_EQ(world.journal, (std::vector<std::string>{"loader Connecting", "check", "check"}));
  }
  // Gone with the splash: later events start nothing.
  world.journal.clear();
  // The journal was just emptied, so an entry found below could only come from a handler still
  // subscribed after the controller's end.
  network::SignalRConnection::ReconnectedToServer.Invoke();
  network::SignalRConnection::InternetStateChange.Invoke(network::InternetState::Connect);
  EXPECT_TRUE(world.journal.empty());
}

TEST(SplashController, ANewerCheckVoidsTheDialogOfAnOlderOne) {
  JournalWorld world;
  world.answer = Answer(R"({"MaintenanceModel":{"IsForefull":false,"Msg":"m"},"ActiveAppVersion":{}})");
  SplashController splash(world, "2.3");
  splash.InitDialog();
  // Takes the first dialog's action out of the world, since the next ShowInfo would overwrite it
  // and it could no longer be pressed late.
  auto stale_ok = std::exchange(world.info_button, nullptr);
  network::SignalRConnection::ReconnectedToServer.Invoke();  // shows the dialog again
  stale_ok();                                                // the first dialog's button
  // Two checks and two dialogs, with nothing from the stale press: had it counted, "connect" would
  // follow.
  EXPECT_EQ(world.journal, (std::vector<std::string>{"check", "info Maintenance: m [OK]", "check",
                                                     "info Maintenance: m [OK]"}));
  world.Press();
  // The current dialog's button still works, and start-up connects once, not once per dialog.
  EXPECT_EQ(std::count(world.journal.begin(), world.journal.end(), "connect"), 1);
  // No credentials were set in this world, so start-up ends at the login screen.
  EXPECT_EQ(world.journal.back(), "scene _Login");
}

}  // namespace
}  // namespace ludo::app
