/*
 * Runs the two-tab ranking: opening it or switching tabs shows the tab, asks the server for that
 * period, and the answer fills the tab's list. The lists hand their nodes to the row binders,
 * which write the entry at the given index from current_ or previous_. Which of Current and
 * Previous is active decides whether an answer is still wanted, and the answered flags keep the
 * "empty" texts and the own-place row hidden until one has come. ShowTab therefore has to run
 * before a request, and the flag has to be set before the list is filled.
 */
#include "lobby/leaderboard/LeaderboardDialogController.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::leaderboard {

using records::LEADERBOARD_PERIOD;

// The base class gets a copy of `services` and is built first; only then is the parameter moved
// into info_. `notice` must not be null, since the rules button uses it unchecked.
LeaderboardDialogController::LeaderboardDialogController(
    engine::NodePtr root, engine::Node& parent, InfoServices services,
    std::unique_ptr<announcements::NoticeDialogController> notice)
    : SlideDialog(std::move(root), parent, services),
      Current(Bind().Bind<engine::Node>("Current")),
      Previous(Bind().Bind<engine::Node>("Previous")),
      ContentLeaderboardCurrent(Bind().Bind<engine::ListView>("ContentLeaderboardCurrent")),
      ContentLeaderboardPrevious(Bind().Bind<engine::ListView>("ContentLeaderboardPrevious")),
      ItemLeaderboardCurrent(Bind().BindTemplate<engine::Image>("ItemLeaderboardCurrent")),
      ItemLeaderboardPrevious(Bind().BindTemplate<engine::Image>("ItemLeaderboardPrevious")),
      ToggleCurrentMonth(Bind().Bind<engine::Toggle>("ToggleCurrentMonth")),
      ToggleLastMonth(Bind().Bind<engine::Toggle>("ToggleLastMonth")),
      ImgBanner(Bind().Bind<engine::Image>("ImgBanner")),
      BtnLeaderboardRules(Bind().Bind<engine::Button>("BtnLeaderboardRules")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      TxtEmptyCurrent(Bind().Bind<engine::Text>("TxtEmptyCurrent")),
      TxtEmptyPrevious(Bind().Bind<engine::Text>("TxtEmptyPrevious")),
      OwnRow(Bind().Bind<engine::Image>("OwnRow")),
      TxtNotRanked(Bind().Bind<engine::Text>("TxtNotRanked")),
      info_(std::move(services)),
      notice_(std::move(notice)) {
  // Each list takes its row height from the template, so a row resized in the layout needs no
  // change here.
  auto list = [](engine::ListView* view, engine::Node& model, auto binder) {
    view->SetRowTemplate(model.Name());
    view->SetRowHeight(model.SizeDelta().y);
    view->SetRowBinder(binder);
  };
  list(ContentLeaderboardCurrent, ItemLeaderboardCurrent, [this](engine::Node& node, int index) {
    // The entries are emptied before the row counts are set to 0, so a node could be bound for an
    // entry that is gone; such an index is ignored.
    if (index < 0 || index >= static_cast<int>(current_.size())) return;
    // Row objects are kept per node, not per entry: a node that comes back for another index
    // reuses its object and skips the search for its parts.
    auto& row = current_rows_[&node];
    if (!row) {
      auto* image = dynamic_cast<engine::Image*>(&node);
      // The map slot stays null here, and CurrentRow then reports no row.
      if (image == nullptr) return;
      row = std::make_unique<ItemLeaderboard>(*image);
    }
    const auto& entry = current_[static_cast<size_t>(index)];
    row->SetData(entry, info_, IsOwn(entry));
  });
  list(ContentLeaderboardPrevious, ItemLeaderboardPrevious, [this](engine::Node& node, int index) {
    if (index < 0 || index >= static_cast<int>(previous_.size())) return;
    auto& row = previous_rows_[&node];
    if (!row) row = std::make_unique<leaderboard::ItemLeaderboardPrevious>(node);
    row->SetData(previous_[static_cast<size_t>(index)], info_);
  });
  own_row_ = std::make_unique<ItemLeaderboard>(*OwnRow);
  // The laid-out place and size are remembered because answers without a banner move and stretch
  // the list.
  list_at_ = ContentLeaderboardCurrent->AnchoredPosition();
  list_size_ = ContentLeaderboardCurrent->SizeDelta();
  TxtEmptyCurrent->SetActive(false);
  TxtEmptyPrevious->SetActive(false);
  OwnRow->SetActive(false);
  TxtNotRanked->SetActive(false);
}

// Server callbacks hold only a weak reference to this flag, so an answer that arrives after the
// dialog is gone finds it expired or false and does not touch `this`.
LeaderboardDialogController::~LeaderboardDialogController() { *alive_ = false; }

void LeaderboardDialogController::InitDialog() {
  // Read once per opening and trimmed, because IsOwn compares it with trimmed ids.
  own_id_ = strings::Trim(info_.UserId());
  // Seen today: the lobby's reminder waits for tomorrow.
  shell::PreferenceManager::SetLeaderboardCounter();
  // Set before the handlers attach, so the switch asks for nothing by itself.
  ToggleCurrentMonth->SetIsOnWithoutNotify(true);
  ToggleLastMonth->SetIsOnWithoutNotify(false);
  // Activates the tab before anything is requested; an answer for an inactive tab would be
  // dropped.
  ShowTab(true);
  Open();
  if (info_.rpc != nullptr) {
    std::weak_ptr<bool> alive = alive_;
    // The rules are only stored here. If the player presses the rules button before they arrive,
    // the notice page opens with an empty text and says there is no notice.
    info_.rpc->GetLeaderboardRules([this, alive](const records::NoticeModel& answer) {
      if (auto a = alive.lock(); a && *a) leaderboardRules = answer.Msg.value_or("");
    });
  }
  GetLeaderboardData(LEADERBOARD_PERIOD::CurrentMonth);
}

void LeaderboardDialogController::GetLeaderboardData(LEADERBOARD_PERIOD period) {
  // Without an RPC client nothing is requested, and after ShowTab the "empty" text stays hidden
  // because no answer ever sets its flag.
  if (info_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  info_.rpc->GetLeaderboardList(
      period,
      [this, alive](const records::LeaderboardDataModel& data) {
        if (auto a = alive.lock(); a && *a) OnResponseGetLeaderboardList(data);
      },
      [this, alive](const std::vector<records::LeaderBoardPrevious>& list) {
        if (auto a = alive.lock(); a && *a) OnResponseGetLeaderboardPrevMonthData(list);
      });
}

void LeaderboardDialogController::OnResponseGetLeaderboardList(const records::LeaderboardDataModel& data) {
  // Done before the tab check, so that a dropped answer takes the loader down too.
  info_.HideDataLoader();
  // An answer for the tab the player has left would empty the one shown: it is dropped.
  if (!Current->ActiveSelf()) return;
  rules = data.Rules.value_or("");
  const std::string banner = strings::Trim(data.Img.value_or(""));
  ImgBanner->SetActive(!banner.empty());
  if (!banner.empty() && info_.show_picture) info_.show_picture(banner, *ImgBanner, {});
  // Without a prize banner the places take its room.
  const float room = banner.empty() ? ImgBanner->SizeDelta().y + 20 : 0;
  // With a banner 120 high and no picture for it, room is 140: y drops by 140 and the height grows
  // by 140. Both start from the laid-out values, so repeated answers do not add up, and an answer
  // with a banner (room 0) restores the layout.
  ContentLeaderboardCurrent->SetAnchoredPosition({list_at_.x, list_at_.y - room});
  ContentLeaderboardCurrent->SetSizeDelta({list_size_.x, list_size_.y + room});
  // Must precede PopulateList, which reads the flag for the "empty" text and for the own-place
  // row.
  answered_current_ = true;
  PopulateList(data.LeaderBoardData.value_or(std::vector<records::LeaderboardModel>{}));
}

void LeaderboardDialogController::OnResponseGetLeaderboardPrevMonthData(
    const std::vector<records::LeaderBoardPrevious>& list) {
  info_.HideDataLoader();
  if (!Previous->ActiveSelf()) return;
  answered_previous_ = true;
  PopulateListPrev(list);
}

void LeaderboardDialogController::PopulateList(const std::vector<records::LeaderboardModel>& list) {
  // `list` must not be CurrentRows() itself, because this empties it before the copy is made. It
  // also hides the own-place row and the "not ranked" text, which ShowOwnRow relies on.
  ClearRows();
  current_ = list;
  ContentLeaderboardCurrent->SetScrollOffset(0);
  ContentLeaderboardCurrent->SetRowCount(static_cast<int>(current_.size()));
  ContentLeaderboardCurrent->Refresh();
  TxtEmptyCurrent->SetActive(answered_current_ && current_.empty());
  ShowOwnRow();
}

void LeaderboardDialogController::PopulateListPrev(const std::vector<records::LeaderBoardPrevious>& list) {
  ClearRows();
  previous_ = list;
  ContentLeaderboardPrevious->SetScrollOffset(0);
  ContentLeaderboardPrevious->SetRowCount(static_cast<int>(previous_.size()));
  ContentLeaderboardPrevious->Refresh();
  TxtEmptyPrevious->SetActive(answered_previous_ && previous_.empty());
}

ItemLeaderboard* LeaderboardDialogController::CurrentRow(int index) const {
  // A row object exists only for a node that has been bound, so an entry scrolled out of view may
  // give null.
  auto it = current_rows_.find(ContentLeaderboardCurrent->RowFor(index));
  return it == current_rows_.end() ? nullptr : it->second.get();
}

leaderboard::ItemLeaderboardPrevious* LeaderboardDialogController::PreviousRow(int index) const {
  auto it = previous_rows_.find(ContentLeaderboardPrevious->RowFor(index));
  return it == previous_rows_.end() ? nullptr : it->second.get();
}

void LeaderboardDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  handlers.push_back(BtnLeaderboardRules->OnClick.Subscribe([this] {
    PlayClick();
    notice_->InitDialog(shell::Tr("leaderboard.rules_title"), leaderboardRules);
  }));
  handlers.push_back(ToggleLastMonth->OnValueChanged.Subscribe([this](bool on) {
    PlayClick();
    // The event also comes for the toggle that goes off; only the one switched on loads its tab.
    if (!on) return;
    ShowTab(false);
    GetLeaderboardData(LEADERBOARD_PERIOD::LastMonth);
  }));
  handlers.push_back(ToggleCurrentMonth->OnValueChanged.Subscribe([this](bool on) {
    PlayClick();
    if (!on) return;
    ShowTab(true);
    GetLeaderboardData(LEADERBOARD_PERIOD::CurrentMonth);
  }));
}

void LeaderboardDialogController::ShowTab(bool current) {
  Current->SetActive(current);
  Previous->SetActive(!current);
  // A tab shows nothing until its own answer arrives.
  if (current) {
    answered_current_ = false;
    TxtEmptyCurrent->SetActive(false);
  } else {
    answered_previous_ = false;
    TxtEmptyPrevious->SetActive(false);
  }
}

void LeaderboardDialogController::ClearRows() {
  // Rows of both tabs go before either is filled.
  current_.clear();
  previous_.clear();
  ContentLeaderboardCurrent->SetRowCount(0);
  ContentLeaderboardPrevious->SetRowCount(0);
  OwnRow->SetActive(false);
  TxtNotRanked->SetActive(false);
}

void LeaderboardDialogController::ShowOwnRow() {
  // Leaves both the row and the text hidden: without an answer or a player id, nobody can say
  // whether the player is ranked.
  if (!answered_current_ || own_id_.empty()) return;
  for (const auto& entry : current_) {
    if (!IsOwn(entry)) continue;
    // SetData activates the row itself. The first matching entry wins, and "not ranked" is reached
    // only when none matches.
    own_row_->SetData(entry, info_, true);
    return;
  }
  OwnRow->SetActive(false);
  TxtNotRanked->SetActive(true);
}

bool LeaderboardDialogController::IsOwn(const records::LeaderboardModel& entry) const {
  // Without the empty check, a player without an id would match every entry that lacks one.
  return !own_id_.empty() && strings::Trim(entry.UserId.value_or("")) == own_id_;
}

}  // namespace ludo::lobby::leaderboard
