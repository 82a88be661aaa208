#pragma once
// The matchmaking screen over the table while a public online table fills up: the stake and the
// mode, a seat card per player (two, or a grid of four), the room's countdown, the sound switch,
// and the bet collection that ends the wait.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "ingame/online/SearchingPlayer.h"
#include "records/TableRecords.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

// The sound and its setting as the screen reaches them. Empty members use the running game's:
// the table's sounds, the audio service's stop, the stored sound setting.
struct SearchingSound {
  std::function<void(table::AUDIO)> stop;
  std::function<bool()> enabled;
  std::function<void(bool)> store;
};

class SearchingPanelController {
 public:
  static constexpr double kCollectSeconds = 2.0;
  static constexpr double kCoinBoxPop = 0.2;

  // Loads the screen (game/SearchingPanel) from `layouts` (null: table::GameLayouts()) under
  // `parent`, hidden. Throws engine::BindError naming a part the layout lacks.
  SearchingPanelController(engine::Node& parent, table::TableContext& context, SearchingSound sound = {},
                           const engine::LayoutLoader* layouts = nullptr);
  ~SearchingPanelController();

  // Fills the screen from the table and shows it; a table that is not searched for keeps it
  // hidden.
  void InitDialog(const records::TableInfoModel& data);
  void SetActive(bool value);
  bool IsActive() const { return isActive_; }
  // Seats a player on card `homeIndex` (0 is the local player) or frees it again.
  void OnJoinPlayer(int homeIndex, const std::string& picUrl, const std::string& name);
  void OnLeftPlayer(int homeIndex);
  // Counts `totalSeconds` down to 00:00, one tick a second; a new call replaces the old count.
  void SetRoomTimer(int totalSeconds);
  // The bet collection: coins fly from every card in use into the coin box; `done` runs 2 s
  // later and the screen hides. On a hidden screen `done` runs at once.
  void OnGameStart(std::function<void()> done);

  int MaxPlayer() const { return maxPlayer_; }
  // The cards of the layout in use.
  const std::vector<SearchingPlayer*>& Cards() const { return cards_; }
  engine::Text& TxtTimer() const { return *txtTimer_; }
  engine::Text& TxtGameConfig() const { return *txtGameConfig_; }
  engine::Text& TxtGameMode() const { return *txtGameMode_; }
  engine::Toggle& ToggleSound() const { return *toggleSound_; }
  engine::Image& CoinBox() const { return *coinBox_; }
  engine::Node& Root() const { return *root_; }

  // Minutes and seconds of `seconds`, two digits each ("01:15"; whole hours are left out).
  static std::string TimerText(int seconds);

 private:
  struct Layout {
    engine::Node* panel = nullptr;
    std::vector<std::unique_ptr<SearchingPlayer>> cards;
    engine::Text* timer = nullptr;
    engine::Image* coinBox = nullptr;
  };
  Layout BindLayout(const char* panel, int cards, const char* suffix, engine::Node& model);
  SearchingPlayer* CardFor(int homeIndex) const;
  void Tick();
  void StopSound();
  void PlaySearchingSound();
  void RestartRunningReels();

  table::TableContext& context_;
  SearchingSound sound_;
  engine::Node* root_ = nullptr;
  engine::Text* txtGameConfig_ = nullptr;
  engine::Text* txtGameMode_ = nullptr;
  engine::Toggle* toggleSound_ = nullptr;
  Layout two_, four_;
  std::vector<SearchingPlayer*> cards_;
  engine::Text* txtTimer_ = nullptr;
  engine::Image* coinBox_ = nullptr;
  records::TableInfoModel data_;
  int maxPlayer_ = 2;
  bool isActive_ = false;
  int remaining_ = -1;
  engine::Subscription soundChanged_;
  engine::Subscription foreground_;
};

}  // namespace ludo::ingame
