// The application services on a running loop without a window: the offline flag reaches the
// connection, the foreground and scene-changed events, logout, sharing a screenshot, the social
// page and vibration by the player's setting.
#include <gtest/gtest.h>

#include <fstream>

#include "DialogFixture.h"
#include "TempDir.h"
#include "platform/storage/MemoryStorage.h"
#include "platform_headless/HeadlessPlatform.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

// Each test gets a manager whose hooks record what they are asked to do. The base fixture supplies
// the loop, the frame stepper, the headless script and the dialog manager; being a base, it is
// built before the members here that use them.
class ApplicationManagerTest : public testing::DialogFixture {
 protected:
  ApplicationManagerTest() {
    // Must come before the manager is built, because its constructor stores the app type in the
    // preferences.
    PreferenceManager::Attach(prefs, secrets);
    ApplicationHooks hooks;
    hooks.set_connection_offline = [this](bool offline) { connection_offline.push_back(offline); };
    hooks.load_scene = [this](const std::string& scene) {
      loaded.push_back(scene);
      // The hook loads through the real scene list, so a logout changes the current scene as well
      // as the record.
      return loop.scenes().LoadScene(scene).ok();
    };
    hooks.capture_screen = [this](const fs::path& png) -> Result<void> {
      if (!screen_available) return Fail("no pixels");
      // An output stream creates the file but no folders, so the cache folder has to exist by the
      // time this hook is called.
      std::ofstream(png) << "png";
      return Ok();
    };
    hooks.cache_folder = dir.path() / "cache";
    hooks.app_version = "2.3.4";
    hooks.app_type = records::AppType::GOLD;
    services = std::make_unique<ApplicationManager>(loop, platform, std::move(hooks));
    foreground = ApplicationManager::OnApplicationForground.Subscribe([this] { ++foregrounds; });
    scaled = ApplicationManager::OnSceneChanged.Subscribe([this](float f) { factors.push_back(f); });
  }
  ~ApplicationManagerTest() override {
    // The subscriptions go first, since their callbacks write to members of this fixture. The
    // manager follows while preferences are still attached, and Detach comes before the storage
    // members are destroyed.
    foreground.Reset();
    scaled.Reset();
    services.reset();
    // The flag is static and would otherwise carry over into the next test of the same process.
    ApplicationManager::_IsOfflineMode = false;
    PreferenceManager::Detach();
  }

  // What the window reported goes to the loop, as the program's loop hands it on, then a frame.
  void Pump() {
    std::vector<engine::InputEvent> events;
    platform.window->PollEvents(events);
    for (const auto& e : events) loop.HandleInput(e);
    run.Frame();
  }

  ::ludo::testing::TempDir dir;
  platform::Platform platform = platform::headless::MakeHeadlessPlatform(script);
  platform::MemoryPreferences prefs;
  platform::MemoryProtectedStorage secrets;
  std::vector<bool> connection_offline;
  std::vector<std::string> loaded;
  bool screen_available = true;
  std::unique_ptr<ApplicationManager> services;
  int foregrounds = 0;
  std::vector<float> factors;
  engine::Subscription foreground, scaled;
};

TEST_F(ApplicationManagerTest, TheOfflineFlagReachesTheConnectionAndSilencesTheForeground) {
  EXPECT_EQ(ApplicationManager::Instance, services.get());
  services->SetOfflineMode(true);
  EXPECT_TRUE(ApplicationManager::IsOfflineMode());
  // Both events wait in the window until Pump, so one poll delivers the trip to the background and
  // back together.
  script->SendToBackground();
  script->BringToForeground();
  Pump();
  EXPECT_EQ(foregrounds, 0);  // offline play has no connection to bring back

  services->SetOfflineMode(false);
  script->SendToBackground();
  Pump();
  EXPECT_EQ(foregrounds, 0);  // going away is not coming back
  script->BringToForeground();
  Pump();
  EXPECT_EQ(foregrounds, 1);
  EXPECT_EQ(connection_offline, (std::vector<bool>{true, false}));

  services->SetOfflineMode(true);
  ApplicationManager::SetOnlineMode();  // only the flag: the connection is not told
  EXPECT_FALSE(ApplicationManager::IsOfflineMode());
  // Three entries are true, false and the latest true; a fourth would mean that SetOnlineMode had
  // called the hook.
  EXPECT_EQ(connection_offline.size(), 3u);
}

TEST_F(ApplicationManagerTest, SceneChangesCarryTheStoredFactorOnceThereIsOne) {
  LoadScene("_Login");
  EXPECT_TRUE(factors.empty());  // no factor yet: nothing raised
  PreferenceManager::SetScaleRatio(0.72f);
  // Announcing a newly stored factor raises the event at once for the scene already showing,
  // without another load.
  services->OnScaleRatioReceived();
  EXPECT_EQ(factors, (std::vector<float>{0.72f}));
  LoadScene("_Splash");  // the splash never counts
  LoadScene("_Lobby");
  EXPECT_EQ(factors, (std::vector<float>{0.72f, 0.72f}));
  EXPECT_FLOAT_EQ(services->scaleFactor(), 0.72f);
}

TEST_F(ApplicationManagerTest, AFactorStoredByAnEarlierRunAppliesFromTheFirstScene) {
  // The manager already exists at this point, so the stored value has to be read when the scene
  // changes rather than kept from construction. OnScaleRatioReceived is not needed for it.
  PreferenceManager::SetScaleRatio(0.5f);
  LoadScene("_Game");
  EXPECT_EQ(factors, (std::vector<float>{0.5f}));
}

TEST_F(ApplicationManagerTest, StartSetsTheBuildAndClearsLobbyChat) {
  EXPECT_EQ(PreferenceManager::GetAppType(), records::AppType::GOLD);
  EXPECT_EQ(services->GetAppVersion(true), "Version 2.3.4");
  EXPECT_EQ(services->GetAppVersion(false), "2.3.4");
  // The final empty part gives the path a trailing separator, and path comparison takes it into
  // account.
  EXPECT_EQ(ApplicationManager::CachePath, dir.path() / "cache" / "Resources" / "Cache" / "");
  ASSERT_TRUE(services->InitChatDirecotry("Lobby 7").ok());
  ASSERT_TRUE(services->InitChatDirecotry("Club").ok());
  // The old manager is released first because make_unique would build the new one before the
  // assignment destroyed the old. The same cache folder stands in for a restart, and only the
  // constructor can have removed the lobby file.
  services.reset();
  ApplicationHooks hooks;
  hooks.cache_folder = dir.path() / "cache";
  services = std::make_unique<ApplicationManager>(loop, platform, std::move(hooks));
  EXPECT_FALSE(fs::exists(dir.path() / "cache" / "ChatData" / "Lobby 7.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / "ChatData" / "Club.txt"));
  EXPECT_TRUE(ApplicationManager::HasBlockedName("Mr FAKE"));
  EXPECT_FALSE(ApplicationManager::HasBlockedName("Asha"));
}

TEST_F(ApplicationManagerTest, LogoutLoadsTheLoginScene) {
  services->Logout();
  // The scene change is checked after one frame; CurrentName confirms that the load went through
  // and was not merely requested.
  run.Frame();
  EXPECT_EQ(loaded, (std::vector<std::string>{"_Login"}));
  EXPECT_EQ(loop.scenes().CurrentName(), "_Login");
}

TEST_F(ApplicationManagerTest, AScreenshotIsSharedAfterTheFrameWithSubjectAndBody) {
  services->ShareScreenShot("I won!", "Play with me", "unused");
  EXPECT_TRUE(script->Shared().empty());  // not before the frame is done
  run.Frame();
  ASSERT_EQ(script->Shared().size(), 1u);
  // Subject and body are joined by a blank line. With an empty subject, as in the second share,
  // the body stands alone without leading line breaks.
  EXPECT_EQ(script->Shared()[0].text, "I won!\n\nPlay with me");
  EXPECT_EQ(script->Shared()[0].png_path, (dir.path() / "cache" / "shared img.png").string());
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / "shared img.png"));

  // Without a picture of the screen the texts are still shared.
  screen_available = false;
  services->ShareScreenShot("", "Join my table");
  run.Frame();
  ASSERT_EQ(script->Shared().size(), 2u);
  EXPECT_EQ(script->Shared()[1].text, "Join my table");
  // The picture of the first share is still on disk here, so an empty path also shows that an old
  // file is not sent in place of a failed capture.
  EXPECT_EQ(script->Shared()[1].png_path, "");

  script->SetShareError("no share sheet");
  services->ShareScreenShot("a", "b");
  run.Frame();
  // A failed share reaches the player as a toast, since ShareScreenShot returned before the
  // outcome was known.
  EXPECT_EQ(manager->Toast->CurrentMessage(), "Sharing is not available right now.");
}

TEST_F(ApplicationManagerTest, DeviceFactsSocialPageAndVibration) {
  platform::DeviceInfo info;
  info.device_id = "abc123";
  info.os = "Linux";
  script->SetDeviceInfo(info);
  EXPECT_EQ(services->GetDeviceId(), "abc123");
  EXPECT_EQ(services->GetDeviceType(), "Linux");
  script->SetInternet(false);
  EXPECT_FALSE(services->GetInternetStatus());
  script->SetRooted(true);
  EXPECT_TRUE(services->IsDeviceRooted());
  EXPECT_EQ(ApplicationManager::GetRupeeSymbol(), "\u20B9");

  // Without stored contact data LikeApp reports false and opens nothing, which is why a single URL
  // is recorded further down.
  EXPECT_FALSE(services->LikeApp());  // no contact data yet
  ASSERT_TRUE(PreferenceManager::SetContactUsData(R"({"Facebook":"https://social.test/ludo"})").ok());
  EXPECT_TRUE(services->LikeApp());
  EXPECT_EQ(script->OpenedUrls(), (std::vector<std::string>{"https://social.test/ludo"}));

  PreferenceManager::SetVibrationStatus(records::EnableStatus::ENABLE);
  services->Vibrate();
  PreferenceManager::SetVibrationStatus(records::EnableStatus::DISABLE);
  services->Vibrate();
  // Two calls but one pulse: the setting is read at each call, so switching it off takes effect at
  // once.
  EXPECT_EQ(script->Vibrations().size(), 1u);

  services->ShowToast("Hello");
  EXPECT_EQ(manager->Toast->CurrentMessage(), "Hello");
  std::string marquee;
  // With no Marquee function set the text is dropped, and it is not replayed when one is assigned
  // later.
  services->ShowMarquee("ignored without a bar");
  services->Marquee = [&](const std::string& text) { marquee = text; };
  services->ShowMarquee("Big win!");
  EXPECT_EQ(marquee, "Big win!");
}

TEST_F(ApplicationManagerTest, APresenceStepReplacesTheOneUnderWay) {
  std::vector<bool> steps;
  ApplicationHooks hooks;
  hooks.cache_folder = dir.path() / "cache";
  // The fixture leaves this hook unset, so the test builds its own manager with it.
  hooks.update_peer = [&](bool logout) { steps.push_back(logout); };
  services.reset();
  services = std::make_unique<ApplicationManager>(loop, platform, std::move(hooks));
  services->UpdatePeer(false, 5);
  // The second call comes while the first is still waiting out its delay, and only the second may
  // reach the hook.
  services->UpdatePeer(true, 0);
  run.Frame();
  run.Frame();
  EXPECT_EQ(steps, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace ludo::shell
