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

namespace ludo::testing {

inline constexpr const char* kTestKey = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";

inline envelope::Key TestKey() { return envelope::Key::FromText(kTestKey).value(); }

// One procedure call and the plain JSON of its answer ("EventResponse" of type RPC).
inline Result<nlohmann::json> Rpc(HubTestClient& client, const std::string& method, const nlohmann::json& data = nullptr) {
  const nlohmann::json request = {{"Type", "RPC"}, {"RoomId", nullptr}, {"LobbyId", nullptr}, {"Method", method},
                                  {"Message", nullptr}, {"Data", data}, {"Status", false}, {"ActionCode", 0}};
  if (auto sent = client.Call("OnRequestEvent", request.dump()); !sent) return sent.error();
  auto answer = client.Expect("EventResponse");
  if (!answer) return answer.error();
  return nlohmann::json::parse(answer->plain);
}

struct TestUser {
  std::string name, mobile, pin, user_id, guid;
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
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
  void TearDown() override { server_.Stop(); }
  virtual void Configure(server::ServerOptions&) {}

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
    std::ifstream in(DataDir() / "outbox.jsonl");
    std::string line, code;
    while (std::getline(in, line)) {
      auto entry = nlohmann::json::parse(line, nullptr, false);
      if (entry.is_object() && entry.value("to", "") == mobile && entry.value("kind", "") == kind) code = entry.value("code", "");
    }
    return code;
  }

  // Registers a new user on `client` ("getotp", the code from the outbox, "registeruser"); the
  // connection then speaks for it.
  TestUser Register(HubTestClient& client, const std::string& name, std::string mobile = {}, const std::string& pin = "246810") {
    if (mobile.empty()) mobile = std::to_string(9000000000LL + ++registered_);
    TestUser user{name, mobile, pin, {}, {}};
    auto otp = Rpc(client, "getotp", {{"MobNo", mobile}, {"UName", name}, {"PIN", pin}, {"DeviceId", "d1"}});
    EXPECT_TRUE(otp.ok() && (*otp)["Status"] == true) << (otp ? otp->dump() : otp.error().message);
    const std::string code = LastCode(mobile);
    auto registered = Rpc(client, "registeruser",
                          {{"LoginId", mobile}, {"MobNo", mobile}, {"UName", mobile.substr(0, 5) + "XXXXX"}, {"PIN", code},
                           {"Otp", code}, {"DeviceId", "d1"}, {"DeviceToken", ""}, {"Email", nullptr}, {"RegisterType", "MOBILE"}});
    EXPECT_TRUE(registered.ok() && (*registered)["Status"] == true) << (registered ? registered->dump() : registered.error().message);
    if (registered.ok() && (*registered)["Data"].is_object()) {
      user.user_id = (*registered)["Data"].value("UserId", "");
      user.guid = (*registered)["Data"].value("Guid", "");
    }
    return user;
  }

  static std::string ActorJson(const std::string& user_id, const std::string& guid = {}) {
    return nlohmann::json({{"UserId", user_id}, {"IpAddress", nullptr}, {"Lat", 0}, {"Long", 0}, {"DeviceId", "d1"},
                           {"Guid", guid.empty() ? nlohmann::json() : nlohmann::json(guid)}})
        .dump();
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
