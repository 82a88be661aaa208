#pragma once
// The result dialog: every player with rank, picture and name (and, online, the coins won), a
// banner, a message for the local user, and the way back to the lobby by button or by itself
// after 30 or 40 seconds.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "ingame/online/Fireworks.h"
#include "records/GameEventRecords.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

struct WinnerItem {
  engine::Node* root = nullptr;
  engine::Image* ImgRank = nullptr;
  engine::Text* txtRank = nullptr;
  engine::Text* txtName = nullptr;
  engine::Text* txtWinAmount = nullptr;
  engine::Image* ImgProfilePic = nullptr;

  void SetData(const records::LWinningDataModel& entry, bool isLocalGame);
};

// The banners of the result (`CongratulationAnim`'s three panels).
enum class ResultBanner { YouWin, YouLose, Victory };

// What the result says to the people at this phone.
struct ResultOutcome {
  ResultBanner banner = ResultBanner::YouLose;
  std::string message;
  bool share = false;  // the local user won money: offer to share it
};

// The banner and the message follow the local user's rank: first place gets a win (online) or a
// victory (on the phone) and a congratulation, any other place the game-over banner and "Better
// luck next time!". Pass-and-play has no single local player, so it shows the victory banner and
// names the winner. A win of money (online) is offered for sharing whatever the rank.
ResultOutcome OutcomeFor(const std::vector<records::LWinningDataModel>& list, const std::string& userId,
                         bool isLocalGame, bool isPassAndPlay);

// Shares a screenshot of the result: subject, text and link. Empty: the application services'.
using ShareScreenshot = std::function<void(const std::string& subject, const std::string& text, const std::string& link)>;

// What the share button sends: the subject "Winner", the text with the brand name and the
// user's referral code, and the share link (from the stored contact record and profile).
struct ShareMessage {
  std::string subject, text, link;
};
ShareMessage WinnerShareMessage(const std::string& brandName, const std::string& referralCode,
                                const std::string& shareLink);

class GameWinDialogController {
 public:
  // Loads the dialog (kGameWinDialogLayout) from `layouts` (null: table::GameLayouts()) under
  // `parent` (a full-canvas node), hidden. Throws engine::BindError naming a missing part.
  GameWinDialogController(engine::Node& parent, table::TableContext& context, std::string userId,
                          const engine::LayoutLoader* layouts = nullptr, ShareScreenshot share = {});
  ~GameWinDialogController();

  void InitDialog(std::vector<records::LWinningDataModel> dataList, std::function<void()> onBackToLobby,
                  bool isLocalGame, bool isPassAndPlay = false);
  void HideDialog();

  bool IsShown() const { return root_->ActiveSelf(); }
  const std::string& UserId() const { return userId_; }
  int AutoCloseLimit() const { return limit_; }
  const std::vector<WinnerItem>& Items() const { return items_; }
  engine::Text& TextResultMsg() const { return *textResultMsg_; }
  engine::Button& BtnBackToLobby() const { return *btnBackToLobby_; }
  engine::Button& BtnClose() const { return *btnClose_; }
  engine::Button& BtnShare() const { return *btnShare_; }
  engine::Image& VictoryPanel() const { return *banners_[static_cast<size_t>(ResultBanner::Victory)]; }
  engine::Image& Banner(ResultBanner banner) const { return *banners_[static_cast<size_t>(banner)]; }
  // The banner shown now (null before the first result).
  const engine::Image* ShownBanner() const;
  engine::Image& MainPanel() const { return *mainPanel_; }
  // The two firework effects (winPartical_1, winPartical_2).
  Fireworks& Firework(size_t k) const { return *fireworks_[k]; }

 private:
  WinnerItem MakeRow(size_t index);
  void BackToLobby();
  void StopFireworks();
  void ShareResult();
  void InitBanner(ResultBanner banner);
  void FitPanelToRows(size_t rows);

  table::TableContext& context_;
  std::string userId_;
  engine::Node* root_ = nullptr;
  engine::Image* winnerItem_ = nullptr;  // the row template
  engine::Text* textResultMsg_ = nullptr;
  engine::Button* btnBackToLobby_ = nullptr;
  engine::Button* btnClose_ = nullptr;
  engine::Button* btnShare_ = nullptr;
  engine::Vec2 backRest_;  // the way back's place without the share button
  engine::Image* mainPanel_ = nullptr;
  engine::Vec2 panelSize_;                // as laid out: room for four rows
  std::array<engine::Image*, 3> banners_{};  // by ResultBanner
  engine::Vec2 destination_;  // where a banner settles over a four-row panel: its place in the layout
  engine::Vec2 settle_;       // where it settles over the panel as fitted to the rows
  std::vector<records::LWinningDataModel> dataList_;
  std::vector<WinnerItem> items_;
  std::function<void()> onBackToLobby_;
  std::array<std::unique_ptr<Fireworks>, 2> fireworks_;
  ShareScreenshot share_;
  std::vector<engine::Subscription> clicks_;
  int seconds_ = 0;
  int limit_ = 40;
};

}  // namespace ludo::ingame
