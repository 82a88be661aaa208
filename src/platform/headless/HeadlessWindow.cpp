/*
 * Hands queued input to the game and stores draw lists in the shared script in place of drawing
 * them.
 */
#include "platform_headless/HeadlessWindow.h"

namespace ludo::platform::headless {

bool HeadlessWindow::PollEvents(std::vector<engine::InputEvent>& out) {
  // Events queued before a close still arrive, in the same call that returns false.
  while (!script_->input_.empty()) {
    out.push_back(std::move(script_->input_.front()));
    script_->input_.pop_front();
  }
  return !script_->window_closed_;
}

void HeadlessWindow::Present(const engine::DrawList& list) {
  script_->last_frame_ = list;
  ++script_->frames_presented_;
}

Result<void> HeadlessWindow::Screenshot(const engine::DrawList& list, const std::string& /*png_path*/) {
  // Replaces the last frame without raising the frame count.
  script_->last_frame_ = list;
  return Fail("a headless window has no pixels; screenshots need the SDL window");
}

}  // namespace ludo::platform::headless
