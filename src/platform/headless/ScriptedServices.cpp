/*
 * Carries out service requests against the shared script. Where an error is set, it is returned
 * before anything is recorded; otherwise the request is logged and succeeds. Picker and sign-in
 * requests are counted first, then answered through their callback, at once unless the script
 * holds the answer.
 */
#include "platform_headless/ScriptedServices.h"

namespace ludo::platform::headless {

Result<void> ScriptedBrowser::OpenUrl(const std::string& url) {
  if (s_->browser_error_) return Fail(*s_->browser_error_);
  s_->opened_urls_.push_back(url);
  return Ok();
}

Result<void> ScriptedWebView::Open(const std::string& url, const std::string& title, std::function<void()> on_closed) {
  if (s_->browser_error_) return Fail(*s_->browser_error_);
  s_->opened_urls_.push_back(url);
  s_->web_view_title_ = title;
  // An empty callback still marks the view open.
  s_->web_view_closed_ = on_closed ? std::move(on_closed) : [] {};
  return Ok();
}

Result<std::string> ScriptedShareSheet::Share(const std::string& text, const std::string& png_path) {
  if (s_->share_error_) return Fail(*s_->share_error_);
  s_->shared_.push_back({text, png_path});
  // The shared text also becomes what the clipboard returns.
  s_->clipboard_ = text;
  // Numbered after the push, so the first share gives "shared/shared-1.png" by default. No file is
  // written here.
  return s_->share_dir_ + "/shared-" + std::to_string(s_->shared_.size()) + ".png";
}

void ScriptedImagePicker::Pick(std::function<void(std::optional<std::string>)> done) {
  ++s_->pick_requests_;
  if (done) done(s_->picked_image_);
}

void ScriptedGoogleSignIn::Login(Answer answer) {
  ++s_->sign_ins_;
  if (!answer) return;
  // Being unavailable outranks a set answer and is never held.
  if (!s_->google_available_) {
    answer(R"({"status":false,"event_name":"login","error":"Google sign-in is not available"})");
  } else if (s_->google_login_answer_) {
    answer(*s_->google_login_answer_);
  } else {
    s_->google_held_.push_back(std::move(answer));
  }
}

void ScriptedGoogleSignIn::Logout(Answer answer) {
  ++s_->sign_outs_;
  if (!answer) return;
  if (s_->google_logout_answer_) {
    answer(*s_->google_logout_answer_);
  } else {
    // Held logins and logouts share one list, so AnswerGoogle's index counts both.
    s_->google_held_.push_back(std::move(answer));
  }
}

Result<void> ScriptedInstaller::Install(const std::string& package_path) {
  if (s_->install_error_) return Fail(*s_->install_error_);
  s_->installed_.push_back(package_path);
  return Ok();
}

}  // namespace ludo::platform::headless
