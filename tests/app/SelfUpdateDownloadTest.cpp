// The self-update dialog with the real download client: against a real ludo-server it fills to
// 100 % and hands the package over; it takes an address only on the game server; halfway it
// shows 50 %; and a body that stops short leaves no package and the retry button.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "../network/TestLoop.h"
#include "HostilePeer.h"
#include "TempDir.h"
#include "app/OnlineServices.h"
#include "art/Art.h"
#include "engine/LayoutLoader.h"
#include "network/UpdatePackageSource.h"
#include "network/http/CurlHttpClient.h"
#include "shell/dialogs/DialogAutoUpdateController.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;
using shell::DialogAutoUpdateController;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
  return names;
}

class SelfUpdateDownloadTest : public ::testing::Test {
 protected:
  // The dialog downloading from `server` (the configured game server's address).
  void Open(const std::string& server, const std::string& link) {
    source = std::make_unique<network::UpdatePackageSource>(http, server);
    shell::AutoUpdateServices services;
    services.source = source.get();
    services.app_version = "2.3";
    services.package_file = Package();
    services.quit = [this] { journal.push_back("quit"); };
    services.install = [this](const std::string& file) -> Result<void> {
      journal.push_back("install " + file);
      return Ok();
    };
    auto root = layouts.Load(DialogAutoUpdateController::kLayout);
    ASSERT_TRUE(root) << root.error().message;
    dialog =
        std::make_unique<DialogAutoUpdateController>(std::move(root).value(), *parent, std::move(services));
    shell::UpdateOffer offer;
    offer.AndroidAppLink = link;
    offer.UpdatedAndroidAppVersion = "2.4";
    dialog->InitDialog(offer);
  }
  fs::path Package() const { return dir.path() / "data" / "Pelmora.apk"; }
  bool Finished() const { return !dialog->Downloading(); }

  ludo::testing::TempDir dir;
  network::testing::TestLoop loop;
  network::http::CurlHttpClient http{loop.Post()};
  engine::LayoutLoader layouts{art::LayoutsFolder()};
  engine::NodePtr parent = std::make_shared<engine::Node>("Modal");
  std::unique_ptr<network::UpdatePackageSource> source;
  std::unique_ptr<DialogAutoUpdateController> dialog;
  std::vector<std::string> journal;
};

TEST_F(SelfUpdateDownloadTest, FromTheGameServerItFillsUpThenQuitsAndHandsThePackageOver) {
  const std::string bytes(400'000, 'p');
  std::ofstream(dir.path() / "new.apk", std::ios::binary) << bytes;
  EmbeddedServer server;
  server::ServerSettings settings;
  settings.version.update_package = dir.path() / "new.apk";
  auto endpoint = server.Start(dir.path() / "server", settings);
  ASSERT_TRUE(endpoint) << endpoint.error().message;

  Open(endpoint->hub_address, endpoint->hub_address + "/download/new.apk");
  EXPECT_EQ(dialog->TxtVersion->Value(), "Current Version: 2.3");
  EXPECT_EQ(dialog->TxtDescription->Value(), "Updating your application. Please wait!");
  EXPECT_FALSE(dialog->BtnUpdateNow->Interactable()) << "the retry button is grey while a download runs";
  ASSERT_TRUE(loop.RunUntil([&] { return Finished(); }));
  EXPECT_EQ(Contents(Package()), bytes);
  EXPECT_EQ(dialog->TxtProgress->Value(), "Complete: 100 %");
  EXPECT_FLOAT_EQ(dialog->Progress->FillAmount(), 1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"quit", "install " + Package().string()}));
  server.Stop();
}

TEST_F(SelfUpdateDownloadTest, OnlyTheGameServersOwnAddressIsTaken) {
  const std::string server = "http://127.0.0.1:4321";
  struct Case {
    const char* url;
    bool taken;
  } cases[] = {
      {"http://127.0.0.1:4321/download/Pelmora.apk", true},
      {"HTTP://127.0.0.1:4321/download/Pelmora.apk", true},
      {"https://127.0.0.1:4321/download/Pelmora.apk", false},
      {"http://127.0.0.1:4322/download/Pelmora.apk", false},
      {"http://127.0.0.2:4321/download/Pelmora.apk", false},
      {"http://downloads.example/Pelmora.apk", false},
      {"http://127.0.0.1:4321@downloads.example/Pelmora.apk", false},
      {"http://127.0.0.1:4321/a b.apk", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(network::OnServer(c.url, server), c.taken) << c.url;
  EXPECT_TRUE(network::OnServer("https://games.example/x.apk", "https://GAMES.example:443"));

  Open(server, "http://downloads.example/Pelmora.apk");
  EXPECT_TRUE(Finished()) << "refused before anything is sent";
  EXPECT_EQ(dialog->TxtDescription->Value(), "The update could not be downloaded. Please try again.");
  EXPECT_TRUE(dialog->BtnUpdateNow->Interactable());
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Listing(Package().parent_path()).empty());
}

TEST_F(SelfUpdateDownloadTest, HalfwayItShowsFiftyAndABodyThatStopsShortLeavesNoPackage) {
  std::atomic<bool> release = false;
  ludo::testing::HostilePeer peer([&](ludo::testing::PeerConnection& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n") && c.SendRepeated('p', 100'000);
    release.wait(false);  // holds the rest back until the test has looked at the halfway point
  });
  struct Release {  // a failed check must not leave the peer waiting
    std::atomic<bool>& flag;
    ~Release() {
      flag = true;
      flag.notify_all();
    }
  } let_go{release};
  Open(peer.Address(), peer.Address() + "/download/Pelmora.apk");
  ASSERT_TRUE(loop.RunUntil([&] { return dialog->Progress->FillAmount() == 0.5f; }));
  EXPECT_EQ(dialog->TxtProgress->Value(), "Complete: 50 %");
  EXPECT_FALSE(fs::exists(Package())) << "only a complete package carries its name";
  release = true;
  release.notify_all();
  ASSERT_TRUE(loop.RunUntil([&] { return Finished(); }));
  EXPECT_FALSE(fs::exists(Package()));
  EXPECT_TRUE(Listing(Package().parent_path()).empty()) << "nor is a part left beside it";
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(dialog->BtnUpdateNow->Interactable());

  // The retry starts the download again, grey while it runs.
  dialog->BtnUpdateNow->Press();
  EXPECT_FALSE(dialog->BtnUpdateNow->Interactable());
  EXPECT_TRUE(dialog->Downloading());
}

TEST_F(SelfUpdateDownloadTest, ClosedDuringTheDownloadItInstallsNothing) {
  ludo::testing::HostilePeer peer([](ludo::testing::PeerConnection& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n") && c.SendRepeated('p', 100'000);
    c.HoldOpen();
  });
  Open(peer.Address(), peer.Address() + "/download/Pelmora.apk");
  ASSERT_TRUE(loop.RunUntil([&] { return dialog->Progress->FillAmount() > 0; }));
  EXPECT_FALSE(dialog->BtnUpdateNow->Interactable());
  dialog->BtnUpdateNow->Press();  // grey: no second download while one runs
  dialog->BtnClose->Press();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(dialog->Downloading());
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(fs::exists(Package())) << "a cancelled download never carries the package's name";
}

TEST(SelfUpdateProgress, TheShareIsShownInWholePercentWithHalvesToTheEvenNeighbour) {
  struct Case {
    double fraction;
    const char* text;
  } cases[] = {{0, "Complete: 0 %"},      {0.5, "Complete: 50 %"},    {0.125, "Complete: 12 %"},
               {0.135, "Complete: 14 %"}, {0.999, "Complete: 100 %"}, {1, "Complete: 100 %"},
               {1.5, "Complete: 100 %"},  {-0.1, "Complete: 0 %"}};
  for (const Case& c : cases)
    EXPECT_EQ(DialogAutoUpdateController::ProgressText(c.fraction), c.text) << c.fraction;
}

}  // namespace
}  // namespace ludo::app
