#pragma once
// A titled page of text from the server: the day's notice after login and from the lobby's notice
// button, and the leaderboard's rules. Opening it spends the "show the notice" flag, so a notice
// answer that comes later opens nothing by itself.
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "lobby/announcements/SlideDialog.h"

namespace ludo::lobby::announcements {

class NoticeDialogController : public SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/announcements/Notice";

  NoticeDialogController(engine::NodePtr root, engine::Node& parent, InfoServices services);

  // Shows the title and text (an empty text says there is no notice).
  void InitDialog(const std::string& title, const std::string& notice);
  // Opened by name: the page last shown again.
  void InitDialog() override;
  void HideDialog() override;

  engine::Text* TxtTitle;
  engine::Text* TxtNotice;
  engine::Button* BtnClose;
  engine::Button* BtnOff;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  std::string title_, notice_;
};

}  // namespace ludo::lobby::announcements
