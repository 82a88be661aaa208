/*
 * Plays the outside world's part where the game is called back: a closed web view, a held sign-in
 * answer, a push message. The callbacks run inside the call.
 */
#include "platform_headless/HeadlessScript.h"

namespace ludo::platform::headless {

HeadlessScript::HeadlessScript() {
  device_.device_id = "headless-device";
  device_.model = "Headless";
  device_.name = "headless";
  device_.os = "Headless";
  device_.screen_width = 1080;
  device_.screen_height = 1920;
  device_.handheld = true;
}

void HeadlessScript::CloseWebView() {
  // Moved out first: the callback may open the next page.
  auto closed = std::move(web_view_closed_);
  // A moved-from std::function has no guaranteed state; WebViewOpen needs it empty.
  web_view_closed_ = nullptr;
  web_view_title_.clear();
  if (closed) closed();
}

bool HeadlessScript::AnswerGoogle(size_t index, const std::string& json) {
  if (index >= google_held_.size()) return false;
  // Removed before the call, since the callback may queue another answer. Later entries move down:
  // after index 0 is answered, the former 1 becomes 0.
  auto answer = std::move(google_held_[index]);
  google_held_.erase(google_held_.begin() + static_cast<std::ptrdiff_t>(index));
  answer(json);
  return true;
}

void HeadlessScript::DeliverPush(const std::string& title, const std::string& body) {
  if (push_handler_) push_handler_(title, body);
}

}  // namespace ludo::platform::headless
