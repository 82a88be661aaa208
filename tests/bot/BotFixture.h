#pragma once
// An in-process ludo-server for the bot's tests, with players registered as the game registers
// them (through the client stack and the code from the outbox) and coins credited by the
// operator's verb, and `ludoctl bot` processes run side by side against it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OutboxCodes.h"
#include "TempDir.h"
#include "bot/BotClient.h"
#include "server/Server.h"
#include "server/admin/AdminCommand.h"

namespace ludo::testing {

inline std::filesystem::path LudoctlPath() {
  const char* dir = std::getenv("LUDO_BIN_DIR");
  return std::filesystem::path(dir ? dir : LUDO_BINARY_DIR "/bin") / "ludoctl";
}

class BotFixture : public ::testing::Test {
 protected:
  // Starts the server; `plugins` referee the rooms (empty: the server's own).
  void StartServer(server::RoomPluginFactory plugins) {
    server::ServerOptions options;
    options.data_dir = data_dir();
    options.settings.accounts.pin_hash_ops = 1;
    options.settings.accounts.pin_hash_memory = 8192;
    options.room_plugins = std::move(plugins);
    Configure(options);
    auto port = server_.Start(options);
    ASSERT_TRUE(port.ok()) << port.error().message;
    port_ = *port;
    auto key = envelope::Key::FromFile(key_file());
    ASSERT_TRUE(key.ok()) << key.error().message;
    key_ = std::make_unique<envelope::Key>(*key);
  }
  virtual void Configure(server::ServerOptions&) {}

  std::filesystem::path data_dir() const { return dir_.path() / "data"; }
  std::filesystem::path key_file() const { return data_dir() / "hub.key"; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Registers a player with PIN 135790 and credits `coins`; returns its user id.
  std::string Register(const std::string& mobile, const std::string& name, int coins) {
    ludoctl::bot::BotClient client(loop_, address(), *key_);
    EXPECT_TRUE(client.Connect(10)) << client.error();
    bool sent = false;
    records::OtpReqModel otp{mobile, name, "135790", "d1"};
    client.rpc().GetOtp(otp, [&](const records::OtpResModel&) { sent = true; });
    EXPECT_TRUE(loop_.RunUntil([&] { return sent; }, 10)) << "no code was sent to " << mobile;
    const std::string code = NewestOutboxCode(data_dir() / "outbox.jsonl", mobile);
    std::string user_id;
    records::RegisterReqModel request;
    request.LoginId = mobile;
    request.MobNo = mobile;
    request.UName = name;
    request.PIN = code;
    request.Otp = code;
    request.DeviceId = "d1";
    client.rpc().RegisterUser(request, [&](const records::UserProfileModel& p) { user_id = p.UserId.value_or(""); });
    EXPECT_TRUE(loop_.RunUntil([&] { return !user_id.empty(); }, 10)) << "registration of " << mobile;
    if (coins > 0) Admin({"credit", user_id, std::to_string(coins), "--pot", "deposit", "--note", "test coins"});
    bool closed = false;
    client.manager().Disconnect([&] { closed = true; });
    loop_.RunUntil([&] { return closed; }, 2);
    return user_id;
  }

  void Admin(std::vector<std::string> words) {
    std::vector<std::string> args = {"admin", "--data-dir", data_dir().string()};
    args.insert(args.end(), words.begin(), words.end());
    std::ostringstream out, err;
    ASSERT_EQ(server::admin::RunAdmin(args, out, err), 0) << err.str();
  }

  // `ludoctl bot` processes started together, read to their ends.
  struct BotRun {
    int exit_code = -1;
    std::string out, err;
  };
  // `before_start(i)` runs before bot i starts (e.g. to wait until the bots before it are seated).
  std::vector<BotRun> RunBots(const std::vector<std::string>& arguments,
                              const std::function<void(std::size_t)>& before_start = {}) {
    std::vector<FILE*> pipes;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (before_start) before_start(i);
      const std::string command = LudoctlPath().string() + " bot --server " + address() + " --key-file " +
                                  key_file().string() + " " + arguments[i] + " 2>" + ErrFile(i).string();
      pipes.push_back(popen(command.c_str(), "r"));
    }
    std::vector<BotRun> runs(arguments.size());
    for (std::size_t i = 0; i < pipes.size(); ++i) {
      if (!pipes[i]) continue;
      char buffer[4096];
      for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipes[i])) > 0;) runs[i].out.append(buffer, n);
      const int status = pclose(pipes[i]);
      runs[i].exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::ifstream err(ErrFile(i));
      runs[i].err.assign(std::istreambuf_iterator<char>(err), {});
    }
    return runs;
  }

  void TearDown() override { server_.Stop(); }

  TempDir dir_;
  server::Server server_;
  std::uint16_t port_ = 0;
  std::unique_ptr<envelope::Key> key_;
  ludoctl::bot::BotLoop loop_;

 private:
  std::filesystem::path ErrFile(std::size_t i) const { return dir_.path() / ("bot" + std::to_string(i) + ".err"); }
};

}  // namespace ludo::testing
