// `ludo --screenshot FILE --play computer --players 4 --dialog NAME`: the online table's
// presentation over a running table, filled with sample players:
//   Searching2, Searching2Full         the matchmaking screen of two seats, reel running / full
//   Searching4, Searching4Full         three of four seats on their way / all four seated
//   SearchingCollect                   the stakes flying into the coin box
//   ReadyButton                        the ready button, the game's identifier, auto roll
//   OnlineWin, OnlineLose              the result of an online table for the winner / a loser
#include <algorithm>
#include <string>
#include <vector>

#include "base/Log.h"
#include "ingame/GameScene.h"
#include "platform/AppExtensions.h"

namespace ludo::ingame {
namespace {

using app::AppContext;

struct Sample {
  const char* name;
  const char* picture;
};

// The local player first, then the others in the order they sit down.
const Sample kPlayers[] = {{"You", "3"}, {"Priyanka Sharma", "5"}, {"Computer 1", "comp_1"}, {"Rahul", "2"}};

TablePresentation* Presentation(AppContext& app, const char* what) {
  GameScene* scene = CurrentGameScene();
  if (scene == nullptr || !app.advance) {
    log::Warn("screenshot: no game is running for '{}' (start one with --play)", what);
    return nullptr;
  }
  return &scene->Presentation();
}

records::TableInfoModel SampleTable(int players) {
  records::TableInfoModel table;
  table.MaxPlayer = players;
  table.BetAmount = 10;
  table.WinAmount = players == 2 ? 18 : 36;
  table.gameMode = records::GameMode::CLASSIC;
  table.IsSearchingEnable = true;
  return table;
}

// Opens the matchmaking screen for `players` seats with the first `seated` players in.
app::ScreenshotHook Searching(int players, int seated, double settle) {
  return [players, seated, settle](AppContext& app) {
    TablePresentation* show = Presentation(app, "Searching");
    if (show == nullptr) return;
    show->InitSearching(SampleTable(players));
    show->SetRoomTimer(27);
    for (int k = 0; k < seated; ++k) show->OnJoinPlayer(k, kPlayers[k].picture, kPlayers[k].name);
    app.advance(settle);
    std::string cards;
    for (const SearchingPlayer* card : show->Searching().Cards())
      cards += std::string(cards.empty() ? "" : ", ") + (card->Root().ActiveSelf() ? card->TxtName().Value() : "-");
    log::Info("screenshot: the matchmaking screen shows {} at {}", cards, show->Searching().TxtTimer().Value());
  };
}

const app::ScreenshotHookRegistration kSearching2{"Searching2", Searching(2, 1, 1.15)};
const app::ScreenshotHookRegistration kSearching2Full{"Searching2Full", Searching(2, 2, 1.0)};
const app::ScreenshotHookRegistration kSearching4{"Searching4", Searching(4, 2, 1.15)};
const app::ScreenshotHookRegistration kSearching4Full{"Searching4Full", Searching(4, 4, 1.0)};

const app::ScreenshotHookRegistration kCollect{"SearchingCollect", [](AppContext& app) {
  Searching(4, 4, 1.0)(app);
  if (TablePresentation* show = Presentation(app, "SearchingCollect")) {
    show->OnSearchingGameStart([] {});
    app.advance(0.55);
  }
}};

const app::ScreenshotHookRegistration kReady{"ReadyButton", [](AppContext& app) {
  TablePresentation* show = Presentation(app, "ReadyButton");
  if (show == nullptr) return;
  show->SetReadyButtonActive(true);
  show->SetHandId("4821907");
  show->SetAutoRollToggleActive(true);
  show->ShowToast("Rahul joined the table", true);
  app.advance(0.6);
}};

std::vector<records::LWinningDataModel> SampleResult(bool localWins) {
  std::vector<records::LWinningDataModel> list;
  const int order[] = {0, 1, 2, 3};
  const int winner = localWins ? 0 : 1;
  int rank = 2;
  for (int k : order) {
    records::LWinningDataModel entry;
    entry.UserId = k == 0 ? "U" : "player-" + std::to_string(k);
    entry.Name = kPlayers[k].name;
    entry.PicUrl = kPlayers[k].picture;
    entry.Pos = k;
    entry.Rank = k == winner ? 1 : rank++;
    entry.WinAmt = k == winner ? 36 : 0;
    list.push_back(entry);
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Rank < b.Rank; });
  return list;
}

app::ScreenshotHook OnlineResult(bool localWins) {
  return [localWins](AppContext& app) {
    TablePresentation* show = Presentation(app, "OnlineResult");
    if (show == nullptr) return;
    // The sample's local user is the one the running table plays for.
    std::vector<records::LWinningDataModel> list = SampleResult(localWins);
    const std::string& me = show->Result().UserId();
    for (auto& entry : list)
      if (entry.UserId == "U") entry.UserId = me;
    show->ShowResult(list, [] {}, false, false);
    app.advance(1.2);
    log::Info("screenshot: the result says \"{}\"", show->Result().TextResultMsg().Value());
  };
}

const app::ScreenshotHookRegistration kWin{"OnlineWin", OnlineResult(true)};
const app::ScreenshotHookRegistration kLose{"OnlineLose", OnlineResult(false)};

}  // namespace
}  // namespace ludo::ingame
