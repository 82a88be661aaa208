/*
 * Shows a titled page of text and remembers it. The two-argument InitDialog stores the title and
 * text before filling the nodes; the one without arguments sends the stored pair back through it,
 * so both ways of opening spend the notice flag. Either button ends in HideDialog, which takes the
 * data loader down as well.
 */
#include "lobby/announcements/NoticeDialogController.h"

#include "base/Strings.h"
#include "shell/Constant.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::announcements {

NoticeDialogController::NoticeDialogController(engine::NodePtr root, engine::Node& parent, InfoServices services)
    : SlideDialog(std::move(root), parent, std::move(services)),
      TxtTitle(Bind().Bind<engine::Text>("TxtTitle")),
      TxtNotice(Bind().Bind<engine::Text>("TxtNotice")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")) {}

void NoticeDialogController::InitDialog(const std::string& title, const std::string& notice) {
  shell::Constant::IsShowNotice = false;
  title_ = title;
  notice_ = notice;
  Open();
  // A text of white space alone counts as empty too; any other text is shown untrimmed.
  if (strings::Trim(notice).empty()) {
    shell::SetTr(*TxtNotice, "info.no_notice");
  } else {
    TxtNotice->SetText(notice);
  }
  TxtTitle->SetText(title);
}

void NoticeDialogController::InitDialog() {
  // While no title is stored, the translated default stands in.
  InitDialog(title_.empty() ? shell::Tr("lobby.notice_title") : title_, notice_);
}

void NoticeDialogController::HideDialog() {
  SlideDialog::HideDialog();
  Services().HideDataLoader();
}

void NoticeDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
}

}  // namespace ludo::lobby::announcements
