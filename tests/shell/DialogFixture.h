#pragma once
// A running game without a window: main loop on a manual clock, the three scenes the dialogs care
// about, the real dialog layouts, and a recording audio output for the click sounds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "platform_headless/RecordingAudio.h"
#include "shell/audio/AudioManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::shell::testing {

class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture() {
    for (const char* scene : {"_Splash", "_Login", "_Lobby", "_Game"}) loop.scenes().Register(scene, [](engine::Scene&) {});
    LoadScene("_Lobby");
    manager = std::make_unique<ApplicationDialogManager>(
        loop, layouts,
        DialogServices{[this] { ++quits; }, [this](const std::string& url) { opened.push_back(url); },
                       DeviceFamily::Android});
  }

  void LoadScene(const std::string& name) {
    ASSERT_TRUE(loop.scenes().LoadScene(name).ok());
    run.Frame();
  }

  // Clicks heard since the last call.
  int Clicks() {
    int clicks = 0;
    for (const auto& call : script->AudioCalls()) {
      clicks += call.kind == platform::headless::AudioCall::Kind::Play && call.id == "ButtonClick";
    }
    script->ClearAudioCalls();
    return clicks;
  }

  // A tap as the player makes it: hit-tested, so anything drawn over the button stops it.
  void Tap(const engine::Node& node) { ASSERT_TRUE(loop.input().Tap(node)) << node.Path() << " cannot be tapped"; }

  engine::ManualClock clock;
  engine::MainLoop loop{clock};
  engine::FrameStepper run{loop, clock};
  engine::LayoutLoader layouts{LUDO_SOURCE_DIR "/assets/layouts"};
  std::shared_ptr<platform::headless::HeadlessScript> script = std::make_shared<platform::headless::HeadlessScript>();
  platform::headless::RecordingAudio audio_out{script};
  AudioManager audio{audio_out, [] { return true; }};
  int quits = 0;
  std::vector<std::string> opened;
  std::unique_ptr<ApplicationDialogManager> manager;
};

}  // namespace ludo::shell::testing
