#pragma once
// The result dialog: every player with rank, picture and name (and, online, the coins won), a
// banner, a message for the local user, and the way back to the lobby by button or by itself
// after 30 or 40 seconds.
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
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

class GameWinDialogController {
 public:
  // Loads the dialog (kGameWinDialogLayout) from `layouts` (null: table::GameLayouts()) under
  // `parent` (a full-canvas node), hidden. Throws engine::BindError naming a missing part.
  GameWinDialogController(engine::Node& parent, table::TableContext& context, std::string userId,
                          const engine::LayoutLoader* layouts = nullptr);
  ~GameWinDialogController();

  void InitDialog(std::vector<records::LWinningDataModel> dataList, std::function<void()> onBackToLobby,
                  bool isLocalGame);
  void HideDialog();

  bool IsShown() const { return root_->ActiveSelf(); }
  int AutoCloseLimit() const { return limit_; }
  const std::vector<WinnerItem>& Items() const { return items_; }
  engine::Text& TextResultMsg() const { return *textResultMsg_; }
  engine::Button& BtnBackToLobby() const { return *btnBackToLobby_; }
  engine::Button& BtnClose() const { return *btnClose_; }
  engine::Button& BtnShare() const { return *btnShare_; }
  engine::Image& VictoryPanel() const { return *victory_; }

 private:
  WinnerItem MakeRow(size_t index);
  void BackToLobby();
  void InitVictoryPanel();

  table::TableContext& context_;
  std::string userId_;
  engine::Node* root_ = nullptr;
  engine::Image* winnerItem_ = nullptr;  // the row template
  engine::Text* textResultMsg_ = nullptr;
  engine::Button* btnBackToLobby_ = nullptr;
  engine::Button* btnClose_ = nullptr;
  engine::Button* btnShare_ = nullptr;
  engine::Image* victory_ = nullptr;
  engine::Vec2 destination_;  // where the banner settles: its place in the layout
  std::vector<records::LWinningDataModel> dataList_;
  std::vector<WinnerItem> items_;
  std::function<void()> onBackToLobby_;
  std::vector<engine::Subscription> clicks_;
  int seconds_ = 0;
  int limit_ = 40;
};

}  // namespace ludo::ingame
