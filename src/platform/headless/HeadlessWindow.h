#pragma once
// A window without pixels: hands scripted input to the game and remembers the last frame.
#include <memory>

#include "platform/Window.h"
#include "platform_headless/EstimatingTextMeasurer.h"
#include "platform_headless/HeadlessScript.h"

namespace ludo::platform::headless {

class HeadlessWindow : public Window {
 public:
  explicit HeadlessWindow(std::shared_ptr<HeadlessScript> script) : script_(std::move(script)) {}

  bool PollEvents(std::vector<engine::InputEvent>& out) override;
  void WaitForEvents(double /*seconds*/) override {}  // virtual time: never blocks
  void RequestClose() override { ++script_->quit_requests_; }
  void Present(const engine::DrawList& list) override;
  Result<void> Screenshot(const engine::DrawList& list, const std::string& png_path) override;
  engine::TextMeasurer& Text() override { return measurer_; }
  void StartTextInput() override { script_->text_input_ = true; }
  void StopTextInput() override { script_->text_input_ = false; }

 private:
  std::shared_ptr<HeadlessScript> script_;
  EstimatingTextMeasurer measurer_;
};

}  // namespace ludo::platform::headless
