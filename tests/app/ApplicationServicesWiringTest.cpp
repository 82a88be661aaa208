// The application services as the game wires them, on the headless platform with the embedded
// server: the offline flag stops the real connection, the window's background and foreground
// reach the event, pictures download through the connection's HTTP client from a local server,
// and the server's interface factor reaches the scale of later scenes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "HostilePeer.h"
#include "RunningGame.h"
#include "network/RpcController.h"
#include "platform_sdl/SdlPlatform.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"
#include "shell/app/PictureDecoder.h"
#include "shell/app/UIScaleManager.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;
using shell::ApplicationManager;
using testing_support::Parse;

class ApplicationServicesWiringTest : public testing_support::RunningGameTest {};

TEST_F(ApplicationServicesWiringTest, OfflinePlayStopsTheConnectionAndTheForegroundStaysQuiet) {
  Start();
  ASSERT_NE(ApplicationManager::Instance, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  int foregrounds = 0;
  auto counting = ApplicationManager::OnApplicationForground.Subscribe([&] { ++foregrounds; });

  script->SendToBackground();
  script->BringToForeground();
  ASSERT_TRUE(RunUntil([&] { return foregrounds == 1; }));

  ApplicationManager::Instance->SetOfflineMode(true);
  EXPECT_TRUE(app->Online()->Manager().IsOfflineMode());
  EXPECT_TRUE(RunUntil([&] { return !Connected(); }));
  script->SendToBackground();
  script->BringToForeground();
  for (int frame = 0; frame < 120; ++frame) Frame();  // two seconds: time for a reconnection to show
  EXPECT_EQ(foregrounds, 1);
  EXPECT_FALSE(Connected());

  ApplicationManager::Instance->SetOfflineMode(false);
  EXPECT_FALSE(app->Online()->Manager().IsOfflineMode());
}

// A headless window has no pixels: the texts are shared all the same.
TEST_F(ApplicationServicesWiringTest, SharingWithoutPixelsSharesTheTexts) {
  Start();
  ApplicationManager::Instance->ShareScreenShot("Ludo Vemba", "Come and play");
  Frame();
  ASSERT_EQ(script->Shared().size(), 1u);
  EXPECT_EQ(script->Shared()[0].text, "Ludo Vemba\n\nCome and play");
  EXPECT_EQ(script->Shared()[0].png_path, "");
}

// On the desktop the screen is drawn into the shared picture, and the share keeps a copy of it.
TEST_F(ApplicationServicesWiringTest, ADesktopShareCarriesAPictureOfTheScreen) {
  platform::sdl::SdlPlatformOptions options;
  options.window.window.hidden = true;
  options.with_audio = false;
  options.desktop.data_dir = dir.path() / "data";
  options.desktop.opener = {};  // no folder view during a test
  auto sdl = platform::sdl::MakeSdlPlatform(std::move(options));
  ASSERT_TRUE(sdl.ok()) << sdl.error().message;
  // No server: nothing online here.
  Application desktop(sdl->platform, Parse({"--screenshot", "unused.png"}), std::make_unique<engine::ManualClock>());
  ASSERT_TRUE(desktop.Start().ok());
  desktop.Advance(0.5);
  ApplicationManager::Instance->ShareScreenShot("Ludo Vemba", "Come and play");
  desktop.Advance(0.1);

  const fs::path picture = dir.path() / "cache" / "shared img.png";
  cairo_surface_t* shot = cairo_image_surface_create_from_png(picture.c_str());
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS) << picture;
  EXPECT_EQ(cairo_image_surface_get_width(shot), 540);
  EXPECT_EQ(cairo_image_surface_get_height(shot), 960);
  cairo_surface_destroy(shot);
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(dir.path() / "data" / "shared")) {
    copies += entry.path().extension() == ".png" && fs::file_size(entry.path()) == fs::file_size(picture);
  }
  EXPECT_EQ(copies, 1);
}

TEST_F(ApplicationServicesWiringTest, APictureDownloadsFromALocalServerIntoTheCache) {
  // A picture served as any web server serves one, with its length.
  art::Bitmap red;
  red.width = red.height = 6;
  red.stride = 24;
  red.pixels.assign(6 * 24, 0);
  for (int i = 0; i < 36; ++i) {
    const uint32_t argb = 0xFFE02020;
    std::memcpy(red.pixels.data() + i * 4, &argb, 4);
  }
  ASSERT_TRUE(shell::WritePng(red, dir.path() / "red.png").ok());
  std::ifstream in(dir.path() / "red.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::atomic<int> requests{0};
  testing::HostilePeer web([&](testing::PeerConnection& c) {
    ++requests;
    if (c.Target() != "/avatars/me.png") {
      c.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    c.Send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(png.size()) +
           "\r\nConnection: close\r\n\r\n" + png);
  });

  Start();
  auto image = std::make_shared<engine::Image>("ImgProfile", "Default/User/1");
  bool arrived = false;
  ApplicationManager::Instance->GetImageFromURL(web.Address() + "/avatars/me.png", image.get(),
                                                [&] { arrived = true; });
  ASSERT_TRUE(RunUntil([&] { return arrived; }));
  EXPECT_TRUE(image->Sprite().starts_with("Web/"));
  const fs::path cached =
      ApplicationManager::Instance->Pictures().Cache().FileFor(web.Address() + "/avatars/me.png");
  EXPECT_EQ(cached.parent_path(), dir.path() / "cache" / "Resources" / "Cache");
  EXPECT_EQ(fs::file_size(cached), png.size());

  // A missing picture leaves the image as it was.
  auto other = std::make_shared<engine::Image>("ImgOther", "Default/User/2");
  ApplicationManager::Instance->GetImageFromURL(web.Address() + "/avatars/gone.png", other.get());
  ASSERT_TRUE(
      RunUntil([&] { return requests == 2 && ApplicationManager::Instance->Pictures().Pending() == 0; }));
  EXPECT_EQ(other->Sprite(), "Default/User/2");
}

TEST_F(ApplicationServicesWiringTest, TheServersFactorScalesLaterScenes) {
  platform::DeviceInfo phone;
  phone.screen_width = 1080;
  phone.screen_height = 2400;
  script->SetDeviceInfo(phone);
  // Offline: the start-up's own version check would answer with the server's factor meanwhile.
  script->SetInternet(false);
  Start();
  ASSERT_NE(shell::UIScaleManager::Instance, nullptr);
  EXPECT_FLOAT_EQ(shell::UIScaleManager::Instance->Factor(), 0.68f);

  // What the version check does with an answer that carries a factor.
  shell::PreferenceManager::SetScaleRatio(0.72f);
  network::RpcController::OnGetScaleRatio.Invoke();
  EXPECT_FLOAT_EQ(shell::UIScaleManager::Instance->Factor(), 0.72f);
  ASSERT_TRUE(app->Context().load_scene("_Game"));
  RunUntil([&] { return app->Loop().scenes().CurrentName() == "_Game"; });
  EXPECT_FLOAT_EQ(shell::UIScaleManager::Instance->Factor(), 0.72f);
  EXPECT_NEAR(app->Loop().stage().LayerRoot(engine::Layer::Screen).Scale().x, 0.72f / 0.68f, 1e-5);

  // The next start reads the stored factor for its first scene after the splash.
  Stop();
  Start();
  EXPECT_FLOAT_EQ(shell::UIScaleManager::Instance->Factor(), 0.68f);
  ASSERT_TRUE(app->Context().load_scene("_Game"));
  RunUntil([&] { return app->Loop().scenes().CurrentName() == "_Game"; });
  EXPECT_FLOAT_EQ(shell::UIScaleManager::Instance->Factor(), 0.72f);
}

}  // namespace
}  // namespace ludo::app
