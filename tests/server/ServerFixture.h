#pragma once
// A ludo-server started in-process on 127.0.0.1 with a fresh data folder, and clients for it:
// anonymous ones, and users registered the way the game registers them (a code from the outbox).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>

#include "TempDir.h"
#include "server/Server.h"
#include "support/HubTestClient.h"
#include "support/Registration.h"

namespace ludo::testing {

inline constexpr const char* kTestKey = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";

inline envelope::Key TestKey() { return envelope::Key::FromText(kTestKey).value(); }

struct TestUser {
  std::string name, mobile, pin, user_id, guid;
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(); }
  void TearDown() override { server_.Stop(); }
  virtual void Configure(server::ServerOptions&) {}

  // Stops the server and starts it again on the same data folder (a restart).
  void RestartServer() {
    server_.Stop();
    StartServer();
  }
  void StartServer() {
    server::ServerOptions options;
    options.data_dir = dir_.path() / "data";
    options.key = TestKey();
    // The cheapest Argon2id libsodium allows: tests register many users.
    options.settings.accounts.pin_hash_ops = 1;
    options.settings.accounts.pin_hash_memory = 8192;
    options.wall_clock = [this] { return wall_clock_.load(); };
    Configure(options);
    auto port = server_.Start(std::move(options));
    ASSERT_TRUE(port.ok()) << port.error().message;
    port_ = *port;
  }

  std::unique_ptr<HubTestClient> Client() { return std::make_unique<HubTestClient>(port_, TestKey()); }
  std::unique_ptr<HubTestClient> ConnectedClient() {
    auto client = Client();
    auto connected = client->Connect();
    EXPECT_TRUE(connected.ok()) << connected.error().message;
    return client;
  }

  std::filesystem::path DataDir() const { return dir_.path() / "data"; }

  // The newest code of a kind sent to a number, read from the outbox file ("" when none).
  std::string LastCode(const std::string& mobile, const std::string& kind = "otp") const {
    return testing::LastCode(DataDir() / "outbox.jsonl", mobile, kind);
  }

  // Registers a new user on `client` ("getotp", the code from the outbox, "registeruser"); the
  // connection then speaks for it.
  TestUser Register(HubTestClient& client, const std::string& name, std::string mobile = {}, const std::string& pin = "246810") {
    if (mobile.empty()) mobile = std::to_string(9000000000LL + ++registered_);
    auto registered = RegisterUser(client, DataDir() / "outbox.jsonl", name, mobile, pin);
    EXPECT_TRUE(registered.ok()) << registered.error().message;
    return TestUser{name, mobile, pin, registered ? registered->user_id : "", registered ? registered->guid : ""};
  }

  // A client whose connection speaks for the named user: registered on first use, reconnected
  // with its session id on a new connection afterwards.
  std::unique_ptr<HubTestClient> UserClient(const std::string& name) {
    auto client = ConnectedClient();
    auto known = users_.find(name);
    if (known == users_.end()) known = users_.emplace(name, Register(*client, name)).first;
    EXPECT_TRUE(client->Call("ConnectUser", ActorJson(known->second.user_id, known->second.guid)).ok());
    EXPECT_TRUE(client->Expect("OnConnectUser").ok());
    return client;
  }
  const TestUser& User(const std::string& name) { return users_.at(name); }

  TempDir dir_;
  server::Server server_;
  std::uint16_t port_ = 0;
  std::atomic<std::int64_t> wall_clock_{1'800'000'000};  // the server's Unix time; tests move it
  std::map<std::string, TestUser> users_;
  int registered_ = 0;
};

}  // namespace ludo::testing
