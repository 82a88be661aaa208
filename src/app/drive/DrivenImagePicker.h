#pragma once
// The image picker of a driver run: a script names the file the player will choose
// (`pick-image FILE`) before tapping the button that asks; without such an answer the desktop's
// own chooser is asked, as in a normal run.
#include <deque>
#include <memory>
#include <string>

#include "platform/Device.h"

namespace ludo::app::drive {

class DrivenImagePicker : public platform::ImagePicker {
 public:
  explicit DrivenImagePicker(std::unique_ptr<platform::ImagePicker> fallback) : fallback_(std::move(fallback)) {}
  void AnswerNext(std::string path) { answers_.push_back(std::move(path)); }
  bool HasAnswers() const { return !answers_.empty(); }

  void Pick(std::function<void(std::optional<std::string>)> done) override {
    if (!done) return;
    if (!answers_.empty()) {
      std::string path = std::move(answers_.front());
      answers_.pop_front();
      done(std::move(path));
      return;
    }
    if (fallback_) fallback_->Pick(std::move(done));
    else done(std::nullopt);
  }

 private:
  std::unique_ptr<platform::ImagePicker> fallback_;
  std::deque<std::string> answers_;
};

}  // namespace ludo::app::drive
