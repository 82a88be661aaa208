#pragma once
// The game as a player starts it, on the headless platform with its preferences in a fresh data
// folder and its embedded server (options as on the command line), run frame by frame on the
// virtual clock while the network workers answer.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "OutboxCodes.h"
#include "PlayerFolders.h"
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

class RunningGameTest : public PlayerFoldersTest {
 protected:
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
    AttachPlayerStorage(platform, DataDir());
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
    // A worker that posts while the program winds down no longer wakes this test.
    if (app) app->Loop().queue().SetWakeup(nullptr);
    app.reset();
    DetachPlayerStorage();
    platform = {};
  }
  // The command line is read into settings that outlive one start: a later test of this program
  // starts as a bare `ludo` does again.
  static void ForgetCommandLine() { Parse({}); }

  // One frame as the program runs it: what the window reported goes to the loop first, and the
  // frame is presented.
  void Frame(double virtual_seconds = 1.0 / 60) {
    std::vector<engine::InputEvent> events;
    platform.window->PollEvents(events);
    for (const auto& e : events) app->Loop().HandleInput(e);
    app->Advance(virtual_seconds);
    Present();
  }
  // Runs frames until `done`, waiting for the network workers between frames. The bound only
  // keeps a broken build from hanging; it is no measure of speed.
  bool RunUntil(const std::function<bool()>& done, double virtual_seconds_per_frame = 1.0 / 60) {
    for (int frame = 0; frame < 3000; ++frame) {
      Frame(virtual_seconds_per_frame);
      if (done()) return true;
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return woken; });
      woken = false;
    }
    return false;
  }
  // The phone's back key.
  void PressBack() { app->Loop().HandleInput({engine::InputKind::Back, {}, {}, "", 0}); }

  bool Connected() { return app->Online()->Manager().ConnectionState() == ConnectionState::Connected; }
  std::string Scene() const { return app->Loop().scenes().CurrentName(); }

  // The newest code of `kind` that the embedded server sent to `mobile`, as the player reads it.
  std::string NewestCode(const std::string& mobile, const std::string& kind = "otp") const {
    return ludo::testing::NewestOutboxCode(DataDir() / "server" / "outbox.jsonl", mobile, kind);
  }

  // What the player sees now: the window presents the current frame.
  const engine::DrawList& Present() {
    engine::DrawList frame;
    app->Loop().BuildDrawList(frame);
    platform.window->Present(frame);
    return script->LastFrame();
  }
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const auto& command : Present().commands) {
      if (auto* drawn = std::get_if<engine::DrawText>(&command)) texts.push_back(drawn->text);
    }
    return texts;
  }
  bool Shows(const std::string& text) {
    const auto texts = ShownTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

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
