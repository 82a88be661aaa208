#pragma once
// The account screens on a plain canvas, driving the real connection manager and procedure
// layer against an in-process ludo-server on 127.0.0.1. What the screens show (toasts, loaders,
// scenes asked for) and what the procedure layer shows land in one recording; the preferences
// are the game's own store, in memory.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "OutboxCodes.h"
#include "ConnectionFixture.h"
#include "InProcessServer.h"
#include "TempDir.h"
#include "TestLoop.h"
#include "account/LoginScene.h"
#include "app/ConnectionWiring.h"
#include "art/Art.h"
#include "engine/LayoutLoader.h"
#include "engine/Scheduler.h"
#include "network/NetworkStack.h"
#include "network/RpcController.h"
#include "server/Server.h"
#include "shell/PreferenceManager.h"

namespace ludo::account::testing {

using network::testing::RecordingUi;

class AccountFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::PreferenceManager::Detach();  // a fresh store in memory
    server::ServerOptions options = network::testing::InProcessServerOptions(dir.path() / "server");
    Configure(options);
    auto started = server.Start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message;
    ASSERT_NO_FATAL_FAILURE(network::testing::ConnectClientStack(manager, rpc, *started, loop, answers));
    Forget();
  }
  // The server as a test wants it (before it starts).
  virtual void Configure(server::ServerOptions& options) { (void)options; }
  void TearDown() override {
    screens.reset();
    server.Stop();
    shell::PreferenceManager::Detach();
  }

  // The screens' services: the same recording as the procedure layer's, the test's scheduler.
  AccountServices Services() {
    AccountServices s;
    s.server = &manager;
    s.rpc = &rpc;
    s.scheduler = &scheduler;
    s.internet = [this] { return device.internet; };
    s.device_id = [] { return std::string("device-1"); };
    s.app_version = "9.9";
    s.toast = [this](const std::string& text) { ui->ShowToast(text); };
    s.show_loader = [this](const std::string& text) { ui->ShowLoader(text); };
    s.hide_loader = [this] { ui->HideLoader(); };
    s.confirm = [this](Question q) { questions.push_back(std::move(q)); };
    s.inform = [this](const std::string& title, const std::string& message, const std::string&) {
      ui->dialogs.push_back(title + "|" + message);
    };
    s.open_url = [this](const std::string& url) { opened.push_back(url); };
    s.load_scene = [this](const std::string& name) { ui->LoadScene(name); };
    s.set_offline_mode = [this](bool offline) { manager.SetIsOfflineMode(offline); };
    s.is_offline_mode = [this] { return manager.IsOfflineMode(); };
    return s;
  }

  // The "_Login" scene's screens under a canvas of their own; the login screen shown.
  void OpenScreens() {
    screens = std::make_unique<engine::Scene>("_Login", stage);
    login_scene = &screens->Make<LoginScene>(*screens, layouts, Services(), &input);
  }
  LoginScene& Screens() { return *login_scene; }

  // Runs what the network workers post until `done`.
  bool RunUntil(const std::function<bool()>& done) { return loop.RunUntil(done); }
  bool Toasted(const std::string& text) const {
    return std::find(ui->toasts.begin(), ui->toasts.end(), text) != ui->toasts.end();
  }
  bool WaitForToast(const std::string& text) { return RunUntil([&] { return Toasted(text); }); }
  bool WaitForScene(const std::string& name) {
    return RunUntil([&] { return std::find(ui->scenes.begin(), ui->scenes.end(), name) != ui->scenes.end(); });
  }
  void Forget() {
    ui->toasts.clear();
    ui->scenes.clear();
    ui->loaders.clear();
    answers.clear();
  }

  // The newest code of a kind the server sent to a number, from its outbox.
  std::string LastCode(const std::string& mobile, const std::string& kind) const {
    return ludo::testing::NewestOutboxCode(dir.path() / "server" / "outbox.jsonl", mobile, kind);
  }

  std::optional<records::LoginReqModel> StoredCredentials() const {
    auto stored = shell::PreferenceManager::GetLoginCred();
    return stored ? *stored : std::nullopt;
  }

  // Registers `mobile` with `pin` through the registration and OTP screens.
  void Register(const std::string& name, const std::string& mobile, const std::string& pin) {
    auto& registration = Screens().Registration();
    registration.InitDialog();
    registration.InputFieldUsername->SetText(name);
    registration.InputFieldMobileNo->SetText(mobile);
    registration.InputFieldPin->SetText(pin);
    registration.BtnGetOtp->Press();
    ASSERT_TRUE(RunUntil([&] { return Screens().Otp().IsShown(); })) << ::testing::PrintToString(ui->toasts);
    Screens().Otp().InputFieldOtp->SetText(LastCode(mobile, "otp"));
    Screens().Otp().BtnSignup->Press();
    ASSERT_TRUE(WaitForScene("_Lobby")) << ::testing::PrintToString(ui->toasts);
  }

  void Login(const std::string& mobile, const std::string& pin, bool remember) {
    auto& login = Screens().Login();
    login.InputFieldMobileNo->SetText(mobile);
    login.InputFieldPin->SetText(pin);
    login.ToggleRememberMe->SetIsOn(remember);
    login.BtnLogin->Press();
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
  std::unique_ptr<engine::Scene> screens;
  LoginScene* login_scene = nullptr;
  std::vector<Question> questions;
  std::vector<std::string> opened;
};

}  // namespace ludo::account::testing
