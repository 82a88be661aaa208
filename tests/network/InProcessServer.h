#pragma once
// The real client stack against an in-process ludo-server on 127.0.0.1, as the end-to-end tests
// of the procedures and the account screens start it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConnectionFixture.h"
#include "OutboxCodes.h"
#include "TestLoop.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "server/Server.h"

namespace ludo::network::testing {

// A server on a free port keeping its files in `data_dir`, with the tests' key and the cheapest
// Argon2id (these tests log in often).
inline server::ServerOptions InProcessServerOptions(const std::filesystem::path& data_dir) {
  server::ServerOptions options;
  options.port = 0;
  options.data_dir = data_dir;
  options.key = TestKey();
  options.settings.accounts.pin_hash_ops = 1;
  options.settings.accounts.pin_hash_memory = 8192;
  return options;
}

// Points the connection manager at the server on `port`, hands every answer to `rpc` (noting its
// method in `arrived`) and connects, as start-up has done by the time a player sees a screen.
inline void ConnectClientStack(ServerManager& manager, RpcController& rpc, int port, TestLoop& loop,
                               std::vector<std::string>& arrived) {
  manager.SetIsAllowHttp(true);
  manager.SetServerAddress("127.0.0.1:" + std::to_string(port));
  manager.Awake();
  rpc.Start();
  manager.AttachRpc([&rpc, &arrived](const records::BaseDataModel& answer) {
    arrived.push_back(answer.Method.value_or(""));
    rpc.RpcResponse(answer);
  });
  bool connected = false;
  manager.Connect([&] { connected = true; }, [](const std::string&) {});
  ASSERT_TRUE(loop.RunUntil([&] { return connected; })) << "the client stack did not connect";
}

// "getotp" and "registeruser" as the registration screens send them, with the code the server's
// outbox holds for `mobile`: the profile is stored. `toasts` explains a failure.
inline void RegisterByCode(RpcController& rpc, TestLoop& loop, const std::filesystem::path& outbox,
                           const std::string& mobile, const std::string& name, const std::vector<std::string>& toasts) {
  records::OtpReqModel otp;
  otp.MobNo = mobile;
  otp.UName = name;
  otp.PIN = "482915";
  otp.DeviceId = "device-1";
  bool sent = false;
  rpc.GetOtp(otp, [&](const records::OtpResModel&) { sent = true; });
  ASSERT_TRUE(loop.RunUntil([&] { return sent; })) << ::testing::PrintToString(toasts);
  const std::string code = ludo::testing::NewestOutboxCode(outbox, mobile, "otp");
  records::RegisterReqModel request;
  request.MobNo = mobile;
  request.UName = name;
  request.PIN = code;
  request.Otp = code;
  request.DeviceId = "device-1";
  bool registered = false;
  rpc.RegisterUser(request, [&](const records::UserProfileModel&) { registered = true; });
  ASSERT_TRUE(loop.RunUntil([&] { return registered; })) << ::testing::PrintToString(toasts);
}

}  // namespace ludo::network::testing
