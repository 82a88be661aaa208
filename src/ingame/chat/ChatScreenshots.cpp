// `ludo --screenshot FILE --play computer --players 4 --dialog NAME`: the table chat over a
// running table, with the table's own seats:
//   ChatDialog     the chat dialog with a message being typed
//   ChatBubbles    a bubble beside each of the four seats
//   EmojiFlight    an emoji on its way from the bottom left seat to the top right one
//   PlayerHud      the player card of a sample player
#include <string>

#include "base/Log.h"
#include "ingame/GameScene.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::ingame {
namespace {

using app::AppContext;

constexpr double kSettle = 4.0;

// The running table once its seats are filled and the start countdown is over.
GameScene* Scene(AppContext& app, const char* what) {
  GameScene* scene = CurrentGameScene();
  if (scene == nullptr || !app.advance) {
    log::Warn("screenshot: no game is running for '{}' (start one with --play)", what);
    return nullptr;
  }
  app.advance(kSettle);
  return CurrentGameScene();
}

// The seated players by screen place, as the table turned them.
table::LPlayerController* SeatAtPlace(GameScene& scene, int place) {
  for (table::LPlayerController* seat : scene.Controller().GetPlayers())
    if (seat->HomePosition() == place) return seat;
  return nullptr;
}

const app::ScreenshotHookRegistration kDialog{"ChatDialog", [](AppContext& app) {
  GameScene* scene = Scene(app, "ChatDialog");
  if (scene == nullptr) return;
  scene->Presentation().OpenChat([](const std::string&) {});
  scene->Presentation().Chat().Dialog().inputChat().SetText("See you at table 42");
  app.advance(0.5);
}};

const app::ScreenshotHookRegistration kBubbles{"ChatBubbles", [](AppContext& app) {
  GameScene* scene = Scene(app, "ChatBubbles");
  if (scene == nullptr) return;
  shell::PreferenceManager::SetChatStatus(records::EnableStatus::ENABLE);
  const char* lines[] = {"Good luck everyone!", "Well played! That was a lucky six, but I will catch you soon <b>&amp;</b>",
                         "Hurry up!", "Nice move!"};
  for (int place = 0; place < 4; ++place) {
    table::LPlayerController* seat = SeatAtPlace(*scene, place);
    if (seat == nullptr) continue;
    records::ChatModel chat;
    chat.UserId = seat->UserId();
    chat.Message = lines[place];
    scene->Controller().ShowChatMessage(records::WriteMessage(chat));
  }
  app.advance(0.5);
}};

const app::ScreenshotHookRegistration kFlight{"EmojiFlight", [](AppContext& app) {
  GameScene* scene = Scene(app, "EmojiFlight");
  if (scene == nullptr) return;
  shell::PreferenceManager::SetEmojiStatus(records::EnableStatus::ENABLE);
  table::LPlayerController* from = SeatAtPlace(*scene, 0);
  table::LPlayerController* to = SeatAtPlace(*scene, 2);
  if (from == nullptr || to == nullptr) return;
  records::EmojiDataModel emoji;
  emoji.FromUserId = from->UserId();
  emoji.ToUserId = to->UserId();
  emoji.ToUserPosition = to->Position();
  emoji.emojiType = records::Emoji::Kiss;
  scene->Controller().SendEmoji(records::WriteMessage(emoji));
  app.advance(0.15);
}};

const app::ScreenshotHookRegistration kHud{"PlayerHud", [](AppContext& app) {
  GameScene* scene = Scene(app, "PlayerHud");
  if (scene == nullptr) return;
  table::PlayerHudInfo player;
  player.picture = "5";
  player.name = "Priyanka Sharma";
  player.userId = "48213";
  player.coins = 1250;
  records::HudDataModel hud;
  hud.Earnings = "3420";
  hud.GWon = "61";
  hud.WinR = "55";
  hud.TwoPWin = "38";
  hud.FourPWin = "19";
  hud.PvtTblWin = "4";
  player.hud = hud;
  scene->Presentation().OpenPlayerHud(player, [](records::Emoji, int) {});
  app.advance(0.5);
}};

}  // namespace
}  // namespace ludo::ingame
