#pragma once
// The monthly ranking: this month's places by points under the month's prize banner (medals for
// the first three, the player's own place marked and repeated at the foot), and last month's
// winner with the prize. The rules open in the notice page. Opening it spends today's reminder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "lobby/announcements/NoticeDialogController.h"
#include "lobby/announcements/SlideDialog.h"
#include "lobby/leaderboard/ItemLeaderboard.h"
#include "records/LobbyRecords.h"

namespace ludo::lobby::leaderboard {

class LeaderboardDialogController : public announcements::SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/leaderboard/Leaderboard";

  // `notice` is the page the rules open in (it lives beside the leaderboard).
  LeaderboardDialogController(engine::NodePtr root, engine::Node& parent, InfoServices services,
                              std::unique_ptr<announcements::NoticeDialogController> notice);
  ~LeaderboardDialogController() override;

  void InitDialog() override;
  void GetLeaderboardData(records::LEADERBOARD_PERIOD period);
  void OnResponseGetLeaderboardList(const records::LeaderboardDataModel& data);
  void OnResponseGetLeaderboardPrevMonthData(const std::vector<records::LeaderBoardPrevious>& list);
  void PopulateList(const std::vector<records::LeaderboardModel>& list);
  void PopulateListPrev(const std::vector<records::LeaderBoardPrevious>& list);

  const std::vector<records::LeaderboardModel>& CurrentRows() const { return current_; }
  const std::vector<records::LeaderBoardPrevious>& PreviousRows() const { return previous_; }
  // The row shown for entry `index` of the tab's list, if it is on screen.
  ItemLeaderboard* CurrentRow(int index) const;
  leaderboard::ItemLeaderboardPrevious* PreviousRow(int index) const;
  announcements::NoticeDialogController& NoticeDialog() const { return *notice_; }

  engine::Node* Current;
  engine::Node* Previous;
  engine::ListView* ContentLeaderboardCurrent;
  engine::ListView* ContentLeaderboardPrevious;
  engine::Image& ItemLeaderboardCurrent;
  engine::Image& ItemLeaderboardPrevious;
  engine::Toggle* ToggleCurrentMonth;
  engine::Toggle* ToggleLastMonth;
  engine::Image* ImgBanner;
  engine::Button* BtnLeaderboardRules;
  engine::Button* BtnClose;
  engine::Button* BtnOff;
  engine::Text* TxtEmptyCurrent;
  engine::Text* TxtEmptyPrevious;
  engine::Image* OwnRow;          // the player's own place, at the foot of this month
  engine::Text* TxtNotRanked;     // ... or the word that the player has no place yet
  std::string leaderboardRules;
  std::string rules;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void ShowTab(bool current);
  void ClearRows();
  void ShowOwnRow();
  bool IsOwn(const records::LeaderboardModel& entry) const;

  announcements::InfoServices info_;
  std::unique_ptr<announcements::NoticeDialogController> notice_;
  std::vector<records::LeaderboardModel> current_;
  std::vector<records::LeaderBoardPrevious> previous_;
  std::map<engine::Node*, std::unique_ptr<ItemLeaderboard>> current_rows_;
  std::map<engine::Node*, std::unique_ptr<leaderboard::ItemLeaderboardPrevious>> previous_rows_;
  std::unique_ptr<ItemLeaderboard> own_row_;
  std::string own_id_;
  engine::Vec2 list_at_, list_size_;  // this month's list as laid out, under the banner
  bool answered_current_ = false, answered_previous_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::leaderboard
