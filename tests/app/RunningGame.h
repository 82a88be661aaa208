#pragma once
// The game as a player starts it, on the headless platform with its preferences in a fresh data
// folder and its embedded server (options as on the command line), run frame by frame on the
// virtual clock while the network workers answer.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sstream>

#include "TempDir.h"
#include "app/AppOptions.h"
#include "app/Application.h"
#include "network/ServerManager.h"
#include "platform_headless/HeadlessPlatform.h"

namespace ludo::app::testing_support {

using network::hub::ConnectionState;

inline AppOptions Parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"ludo"};
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  ParsedOptions parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  EXPECT_FALSE(parsed.exit_code) << err.str();
  return parsed.options;
}

class RunningGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1);
    setenv("LUDO_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    setenv("LUDO_PROTECTED_STORAGE", "file", 1);
  }
  void TearDown() override {
    Stop();
    // Every thread that logs has stopped with the program: the sink can go.
    if (logged) {
      auto& sinks = spdlog::default_logger()->sinks();
      sinks.erase(std::remove(sinks.begin(), sinks.end(), logged), sinks.end());
    }
  }

  // Keeps the program's log lines from now on (before Start: nothing logs from other threads yet).
  void CaptureLog() {
    logged = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    spdlog::default_logger()->sinks().push_back(logged);
  }
  bool Logged(const std::string& text) const {
    for (const auto& line : logged->last_formatted()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Starts the game as `ludo` does, with the preferences of the data folder.
  void Start(std::vector<std::string> args = {}) {
    platform = platform::headless::MakeHeadlessPlatform(script);
    AttachPlayerStorage(platform, dir.path() / "data");
    app = std::make_unique<Application>(platform, Parse(std::move(args)),
                                        std::make_unique<engine::ManualClock>());
    app->Loop().queue().SetWakeup([this] {
      std::lock_guard lock(mutex);
      woken = true;
      wake.notify_one();
    });
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
  }
  void Stop() {
    app.reset();
    DetachPlayerStorage();
    platform = {};
  }

  // Runs frames until `done`, waiting for the network workers between frames. The bound only
  // keeps a broken build from hanging; it is no measure of speed.
  bool RunUntil(const std::function<bool()>& done, double virtual_seconds_per_frame = 1.0 / 60) {
    for (int frame = 0; frame < 3000; ++frame) {
      app->Advance(virtual_seconds_per_frame);
      Present();
      if (done()) return true;
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return woken; });
      woken = false;
    }
    return false;
  }
  bool Connected() { return app->Online()->Manager().ConnectionState() == ConnectionState::Connected; }

  // What the player sees: the texts of the frame the window last presented.
  void Present() {
    engine::DrawList frame;
    app->Loop().BuildDrawList(frame);
    platform.window->Present(frame);
  }
  bool Shows(const std::string& text) const {
    for (const auto& command : script->LastFrame().commands) {
      if (auto* drawn = std::get_if<engine::DrawText>(&command); drawn && drawn->text == text) return true;
    }
    return false;
  }

  testing::TempDir dir;
  std::shared_ptr<platform::headless::HeadlessScript> script =
      std::make_shared<platform::headless::HeadlessScript>();
  platform::Platform platform;
  std::unique_ptr<Application> app;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logged;
  std::mutex mutex;
  std::condition_variable wake;
  bool woken = false;
};

}  // namespace ludo::app::testing_support
