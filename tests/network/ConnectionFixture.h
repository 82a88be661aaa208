/*
 * Drives a real connection manager by hand: HTTP answers, transport events and the passing of time
 * all come from the test. The manager asks Make for a transport by name, and the one it starts
 * becomes the current one, through which the test pushes frames in. Frames going out collect in a
 * shared log, where Sent opens them. A negotiation must be pending before CompleteOpen can answer
 * it, so BringUp calls Connect first, and ServerCalls needs the transport that this leaves behind.
 */
#pragma once
// A connection manager wired to scripted HTTP and transports, with helpers to bring the hub up
// and to read and write the encrypted room messages.
#include <gtest/gtest.h>

#include "Fakes.h"
#include "envelope/Envelope.h"
#include "network/ServerManager.h"

namespace ludo::network::testing {

class FakeDevice final : public platform::Device {
 public:
  platform::DeviceInfo Info() override {
    platform::DeviceInfo info;
    info.device_id = "device-1";
    return info;
  }
  bool IsRooted() override { return false; }
  bool IsSandboxed() override { return false; }
  bool InternetReachable() override { return internet; }
  std::string InstallerId() override { return "test"; }
  bool internet = true;
};

class RecordingUi final : public ConnectionUi {
 public:
  void ShowLoader(const std::string& status) override { loaders.push_back(status); }
  void HideLoader() override { hidden.push_back("loader"); }
  void ShowDataLoader() override { loaders.push_back("data loader"); }
  void HideDataLoader() override { hidden.push_back("data loader"); }
  void ShowToast(const std::string& text) override { toasts.push_back(text); }
  void ShowInfoDialog(const std::string& title, const std::string& text, const std::string& button,
                      const std::string& icon, std::function<void()> on_button) override {
    // The four parts become one string, so a test compares a dialog in one step. Only the newest
    // dialog's button callback is kept for the test to press.
    dialogs.push_back(title + "|" + text + "|" + button + "|" + icon);
    dialog_button = std::move(on_button);
  }
  std::vector<std::string> loaders, hidden, toasts, dialogs;
  std::function<void()> dialog_button;
};

inline envelope::Key TestKey() { return envelope::Key::FromText("0123456789abcdefghijklmnopqrstuv").value(); }

inline constexpr const char* kNegotiateAnswer =
    R"({"Url":"/signalr","ConnectionToken":"tok","ConnectionId":"c1","KeepAliveTimeout":20.0,)"
    R"("DisconnectTimeout":30.0,"ConnectionTimeout":110.0,"TryWebSockets":true,"ProtocolVersion":"2.0",)"
    R"("TransportConnectTimeout":5.0,"LongPollDelay":0.0})";

struct SentCall {
  std::string method;
  std::string plain;
};

class ConnectionFixture : public ::testing::Test {
 protected:
  ConnectionFixture() {
    manager.SetServerAddress("  game.test:5000 ");
    manager.SetIsAllowHttp(true);
    manager.Awake();
  }

  // The transport receives the address of `current` but fills it in on Start, not here, so
  // `current` stays null until the manager really starts one.
  std::unique_ptr<hub::Transport> Make(std::string_view name) {
    return std::make_unique<ScriptedTransport>(std::string(name), log, &current);
  }

  // Answers the pending negotiation and brings the socket up.
  void CompleteOpen() {
    // The order matters: the negotiation answer makes the manager start a transport, which sets
    // `current`, and the frame with "S":1 must arrive before "/start" has a request to answer.
    ASSERT_TRUE(http.Answer("/negotiate", 200, kNegotiateAnswer));
    ASSERT_NE(current, nullptr);
    current->Open();
    current->Receive(R"({"C":"d-1","S":1,"M":[]})");
    ASSERT_TRUE(http.Answer("/start", 200, R"({"Response":"started"})"));
  }
  void BringUp() {
    manager.Connect([] {}, [](const std::string&) {});
    CompleteOpen();
    ASSERT_EQ(manager.ConnectionState(), hub::ConnectionState::Connected);
  }

  // The hub calls sent so far, opened.
  std::vector<SentCall> Sent() const {
    std::vector<SentCall> calls;
    for (const auto& frame : log->sent) {
      const auto json = nlohmann::json::parse(frame);
      // The first hub argument is the sealed text. One that the key cannot open shows up as a
      // marker in the list, so the comparison in the test fails visibly.
      auto plain = envelope::ToDecrypt(json["A"][0].get<std::string>(), key);
      calls.push_back({json["M"].get<std::string>(), plain ? *plain : "<does not open>"});
    }
    return calls;
  }

  // The server calls `method` with `plain` sealed in the envelope.
  void ServerCalls(const std::string& method, const std::string& plain) {
    // Dumping through json turns the sealed text into a quoted JSON string. ServerCallsRaw pastes
    // its argument in as it is, so that must already be valid JSON: method Ping with argument 5
    // gives "M":"Ping","A":[5].
    ServerCallsRaw(method, nlohmann::json(envelope::ToEncrypt(plain, key).value()).dump());
  }
  void ServerCallsRaw(const std::string& method, const std::string& argument_json) {
    ASSERT_NE(current, nullptr);
    current->Receive(R"({"C":"d-2","M":[{"H":"Event","M":")" + method + R"(","A":[)" + argument_json + "]}]}");
  }

  ManualTimers timers;
  FakeHttp http;
  FakeDevice device;
  std::shared_ptr<ScriptedTransport::Log> log = std::make_shared<ScriptedTransport::Log>();
  ScriptedTransport* current = nullptr;
  envelope::Key key = TestKey();
  std::shared_ptr<RecordingUi> ui = std::make_shared<RecordingUi>();
  struct Player final : StoredPlayer {
    records::UserProfileModel profile;
    records::UserProfileModel Profile() override { return profile; }
  };
  std::shared_ptr<Player> player = std::make_shared<Player>();
  // Declared last because it is built from the members above, and so it is destroyed first, while
  // `current` still exists for the transports' destructors to clear.
  ServerManager manager{ConnectionServices{http, [this](std::string_view name) { return Make(name); }, timers, device, key},
                        ui, player};
};

}  // namespace ludo::network::testing
