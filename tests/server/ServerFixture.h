#pragma once
// A ludo-server started in-process on 127.0.0.1 with a fresh data folder, and clients for it.
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "server/Server.h"
#include "support/HubTestClient.h"

namespace ludo::testing {

inline constexpr const char* kTestKey = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";

inline envelope::Key TestKey() { return envelope::Key::FromText(kTestKey).value(); }

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server::ServerOptions options;
    options.data_dir = dir_.path() / "data";
    options.key = TestKey();
    Configure(options);
    auto port = server_.Start(std::move(options));
    ASSERT_TRUE(port.ok()) << port.error().message;
    port_ = *port;
  }
  void TearDown() override { server_.Stop(); }
  virtual void Configure(server::ServerOptions&) {}

  std::unique_ptr<HubTestClient> Client() { return std::make_unique<HubTestClient>(port_, TestKey()); }

  // A client that has connected the given user.
  std::unique_ptr<HubTestClient> UserClient(const std::string& user) {
    auto client = Client();
    auto connected = client->Connect();
    EXPECT_TRUE(connected.ok()) << connected.error().message;
    EXPECT_TRUE(client->Call("ConnectUser", R"({"UserId":")" + user + R"(","IpAddress":null,"Lat":0,"Long":0,"DeviceId":"d1"})").ok());
    EXPECT_TRUE(client->Expect("OnConnectUser").ok());
    return client;
  }

  TempDir dir_;
  server::Server server_;
  std::uint16_t port_ = 0;
};

}  // namespace ludo::testing
