// `ludoctl rpc` against a real server: registering with a code from the outbox, logging in on
// the same connection, the answer printed as one JSON object, and the exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OutboxCodes.h"
#include "SimulateCli.h"
#include "server/Server.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

class RpcCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    server::ServerOptions options;
    options.data_dir = dir_.path() / "data";
    options.settings.accounts.pin_hash_ops = 1;
    options.settings.accounts.pin_hash_memory = 8192;
    auto port = server_.Start(options);
    ASSERT_TRUE(port.ok()) << port.error().message;
    base_ = "rpc --server http://127.0.0.1:" + std::to_string(*port) + " --key-file " +
            (options.data_dir / "hub.key").string();
  }
  std::string Code() const {
    return ludo::testing::NewestOutboxCode(dir_.path() / "data" / "outbox.jsonl", "9876543210");
  }
  // Runs `ludoctl rpc` and reads the one line it printed.
  json Rpc(const std::string& args, int expected_exit = 0) {
    const CliRun run = RunLudoctl(base_ + " " + args);
    EXPECT_EQ(run.exitCode, expected_exit) << args << ": " << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), expected_exit == 0 ? 1 : 0) << run.out;
    return expected_exit == 0 ? json::parse(run.out, nullptr, false) : json();
  }

  TempDir dir_;
  server::Server server_;
  std::string base_;
};

TEST_F(RpcCommand, RegistersLogsInAndPrintsEachAnswerAsOneObject) {
  json otp = Rpc(R"(getotp '{"MobNo":"9876543210","UName":"Asha","PIN":"135790"}')");
  EXPECT_EQ(otp, json({{"Status", true},
                       {"Message", "OTP sent successfully!"},
                       {"Data", {{"Otp", ""}, {"MobileNo", "9876543210"}}}}));
  json registered =
      Rpc(R"(registeruser '{"MobNo":"9876543210","Otp":")" + Code() + R"(","RegisterType":"MOBILE"}')");
  ASSERT_EQ(registered["Status"], true) << registered.dump();
  const std::string user_id = registered["Data"]["UserId"];

  json profile = Rpc(R"(--login 9876543210:135790 getprofile '{"UserId":"$USERID"}')");
  EXPECT_EQ(profile["Status"], true);
  EXPECT_EQ(profile["Data"]["UserId"], user_id);
  EXPECT_EQ(profile["Data"]["UName"], "Asha");
  // A refusal is an answer too.
  json unknown = Rpc("--login 9876543210:135790 nosuchprocedure");
  EXPECT_EQ(unknown, json({{"Status", false}, {"Message", "Unknown method"}, {"Data", nullptr}}));
  EXPECT_EQ(Rpc("getprofile")["Message"], "Please log in first.");
}

TEST_F(RpcCommand, BadUsageExitsTwoAndNoAnswerExitsOne) {
  const char* usage[] = {
      "",                                      // no procedure
      "--login 9876543210 getprofile",         // no PIN
      "getotp '{not json'",                    // not JSON
      R"(getprofile '{"UserId":"$USERID"}')",  // $USERID without a login
      "getprofile '{}' surplus",               // one argument too many
      "--no-such-option getprofile",
  };
  for (const char* args : usage) {
    const CliRun run = RunLudoctl(base_ + " " + args);
    EXPECT_EQ(run.exitCode, 2) << args << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << args;
  }
  // A refused login gets no procedure sent; a server that is not there answers nothing.
  Rpc("--login 9876543210:000000 getprofile", 1);
  server_.Stop();
  Rpc("getprofile", 1);
}

}  // namespace
}  // namespace ludo::testing
