#pragma once
// The game-settings screens on a plain canvas, driving the real connection manager and procedure
// layer against an in-process ludo-server on 127.0.0.1, with a player registered there. What the
// screens and the procedure layer show (toasts, loaders, scenes asked for) lands in one
// recording; the preferences are the game's own store, in memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "InProcessServer.h"
#include "OutboxCodes.h"
#include "TempDir.h"
#include "TestLoop.h"
#include "app/ConnectionWiring.h"
#include "art/Art.h"
#include "art/account/AccountRecipes.h"
#include "art/lobby/settings/SettingsArt.h"
#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "lobby/settings/SettingsDialog.h"
#include "network/NetworkStack.h"
#include "records/Codec.h"
#include "server/Server.h"
#include "shell/PreferenceManager.h"

namespace ludo::lobby::settings::testing {

using network::testing::RecordingUi;

class SettingsFixture : public ::testing::Test {
 protected:
  static constexpr const char* kMobile = "9876500071";

  void SetUp() override {
    shell::PreferenceManager::Detach();  // a fresh store in memory
    server::ServerOptions options = network::testing::InProcessServerOptions(dir.path() / "server");
    Configure(options);
    auto started = server.Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    ASSERT_NO_FATAL_FAILURE(network::testing::ConnectClientStack(manager, rpc, *started, loop, answers));
    ASSERT_NO_FATAL_FAILURE(RegisterPlayer());
    answers.clear();
    ui->toasts.clear();
    ui->scenes.clear();
    ui->loaders.clear();
  }
  // The server as a test wants it (before it starts).
  virtual void Configure(server::ServerOptions& options) { (void)options; }
  void TearDown() override {
    screens.clear();
    server.Stop();
    shell::PreferenceManager::Detach();
  }

  // "getotp" and "registeruser" as the registration screens send them: the profile is stored.
  void RegisterPlayer() {
    network::testing::RegisterByCode(rpc, loop, dir.path() / "server" / "outbox.jsonl", kMobile, "Asha", ui->toasts);
  }

  SettingsServices Services() {
    SettingsServices s;
    s.rpc = &rpc;
    s.scheduler = &scheduler;
    s.input = &input;
    s.toast = [this](const std::string& text) { ui->ShowToast(text); };
    s.show_loader = [this](const std::string& text) { ui->ShowLoader(text); };
    s.hide_loader = [this] { ui->HideLoader(); };
    s.hide_data_loader = [this] { ui->HideDataLoader(); };
    s.load_scene = [this](const std::string& name) { ui->LoadScene(name); };
    s.set_offline_mode = [this](bool offline) { offline_modes.push_back(offline); };
    s.show_picture = [this](const std::string& url, engine::Image&) { pictures.push_back(url); };
    return s;
  }

  // A screen of `layout` under the canvas, built as the lobby builds it.
  template <class Controller, class... Args>
  Controller& Make(Args&&... args) {
    art::lobby::settings::RegisterSettingsArt();
    art::account::RegisterAccountRecipes();
    auto screen = std::make_unique<Controller>(LoadSettingsLayout(layouts, Controller::kLayout),
                                               stage.LayerRoot(engine::Layer::Modal), Services(),
                                               std::forward<Args>(args)...);
    Controller& ref = *screen;
    screens.push_back(std::move(screen));
    return ref;
  }

  // Answers of `method` that have arrived so far.
  size_t Answers(const std::string& method) const {
    return static_cast<size_t>(std::count(answers.begin(), answers.end(), method));
  }
  // Waits until everything sent so far is answered: answers come back in the order the requests
  // went out, so one more request's answer comes after all of theirs.
  void Settle() {
    const size_t before = Answers("getonlineplayers");
    rpc.GetOnlinePlayers();
    ASSERT_TRUE(loop.RunUntil([&] { return Answers("getonlineplayers") > before; }));
  }
  bool Toasted(const std::string& text) const {
    return std::find(ui->toasts.begin(), ui->toasts.end(), text) != ui->toasts.end();
  }

  records::UserProfileModel Profile() const {
    auto stored = shell::PreferenceManager::GetUserProfile();
    return stored && *stored ? **stored : records::UserProfileModel{};
  }
  void SetCoins(double coins) {
    auto profile = Profile();
    profile.Coins = coins;
    ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(profile)).ok());
  }
  std::optional<records::TableInfoModel> StoredTable() const {
    auto stored = shell::PreferenceManager::GetTableInfo();
    return stored ? *stored : std::nullopt;
  }
  std::optional<std::vector<records::LPlayerData>> StoredSeats() const {
    auto stored = shell::PreferenceManager::GetPlayersGameData();
    return stored ? *stored : std::nullopt;
  }

  ::ludo::testing::TempDir dir;
  server::Server server;
  network::testing::TestLoop loop;
  network::testing::ManualTimers timers;
  network::testing::FakeDevice device;
  network::NetworkStack stack{loop.Post(), timers};
  std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
  std::shared_ptr<network::testing::TestPlayer> player = std::make_shared<network::testing::TestPlayer>();
  network::ServerManager manager{{stack.Http(), stack.Transports(), timers, device, network::testing::TestKey()},
                                 ui,
                                 player};
  network::RpcController rpc{manager, ui, std::make_shared<app::PreferencesRpcStore>()};
  std::vector<std::string> answers;
  engine::Scheduler scheduler;
  engine::Stage stage;
  engine::InputRouter input{stage};
  engine::LayoutLoader layouts{art::LayoutsFolder()};
  std::vector<std::unique_ptr<SettingsDialog>> screens;
  std::vector<bool> offline_modes;
  std::vector<std::string> pictures;
};

}  // namespace ludo::lobby::settings::testing
