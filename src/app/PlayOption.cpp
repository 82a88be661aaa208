// `ludo --play computer|local --players 2|4 [--color C] [--names A,B,...] [--seed N] [--autoplay]`:
// starts the game through the same steps as the computer and pass-and-play settings screens
// (lobby/settings/LocalGameStart), and opens "_Game" on it. Also provides the "_Game" scene of games on
// the phone, built from what is stored.
#include <CLI/CLI.hpp>

#include <chrono>
#include <ctime>
#include <random>

#include "base/Log.h"
#include "base/Strings.h"
#include "ingame/GameScene.h"
#include "network/ServerManager.h"
#include "lobby/settings/LocalGameStart.h"
#include "table/LocalGameSetup.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "records/Codec.h"
#include "rules/Board.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/AudioManager.h"

#include "art/table/TableArt.h"

namespace ludo::app {
namespace {

struct PlayRequest {
  std::string mode;  // "computer" or "local"; empty: not asked for
  int players = 2;
  std::string color;
  std::vector<std::string> names;
  uint64_t seed = 0;
  bool seeded = false;
  bool autoplay = false;
};

PlayRequest& Request() {
  static PlayRequest request;
  return request;
}

// What was stored last, for a run whose preferences cannot be written.
std::optional<table::LocalGameInput>& Fallback() {
  static std::optional<table::LocalGameInput> input;
  return input;
}

}  // namespace

namespace {

std::optional<records::PinColor> ParseColor(const std::string& name) {
  for (auto c : {records::PinColor::red, records::PinColor::green, records::PinColor::yellow, records::PinColor::blue}) {
    if (strings::EqualsIgnoreCase(name, rules::ColorName(static_cast<rules::PinColor>(c)))) return c;
  }
  return std::nullopt;
}

void DeclarePlay(CLI::App& cli) {
  PlayRequest& r = Request();
  r = PlayRequest{};  // every parse starts from the defaults
  cli.add_option("--play", r.mode, "Start a game on this phone: against the computer, or pass-and-play")
      ->check(CLI::IsMember({"computer", "local"}));
  cli.add_option("--players", r.players, "Players at the table")->check(CLI::IsMember({2, 4}));
  cli.add_option("--color", r.color, "Your colour")->check(CLI::IsMember({"red", "green", "yellow", "blue"}));
  cli.add_option("--names", r.names, "Player names in seat order (pass-and-play)")->delimiter(',');
  cli.add_option_function<uint64_t>("--seed", [&r](uint64_t seed) { r.seed = seed, r.seeded = true; },
                                    "Seed of the dice, to replay a game");
  cli.add_flag("--autoplay", r.autoplay, "The computer also plays your seat (demonstrations, screenshots)");
}

void StartPlay(AppContext& app) {
  PlayRequest& r = Request();
  if (r.mode.empty()) return;
  lobby::settings::LocalGameChoice choice;
  choice.computer = r.mode == "computer";
  choice.players = r.players;
  choice.color = ParseColor(r.color);
  choice.names = r.names;
  const std::string userId = lobby::settings::StoredUserId();
  lobby::settings::LocalGame game = lobby::settings::BuildLocalGame(choice, userId);
  // Pass-and-play has no colour choice on its settings screen; here a chosen colour still applies.
  if (!choice.computer && choice.color) game.table.pinColor = *choice.color;

  table::LocalGameInput input;
  input.table = game.table;
  input.players = game.seats;
  input.userId = userId;
  Fallback() = input;
  const lobby::settings::SettingsServices services = lobby::settings::ForApp(app);
  if (auto started = lobby::settings::StartLocalGame(game, services); !started) {
    // Preferences that cannot be written: the game is played from what was kept here.
    log::Warn("play: the game could not be stored: {}", started.error().message);
    services.SetOfflineMode(true);
    services.LoadScene(lobby::settings::kGameScene);
  }
}

std::optional<table::LocalGameInput> ReadStoredGame() {
  table::LocalGameInput input;
  auto table = shell::PreferenceManager::GetTableInfo();
  auto players = shell::PreferenceManager::GetPlayersGameData();
  const bool online = table && *table && ((**table).gameType == records::GameType::ONLINE ||
                                           (**table).gameType == records::GameType::PRIVATE);
  if (online) {
    // An online table's seats come from the server.
    input.table = **table;
    input.userId = lobby::settings::StoredUserId();
  } else if (table && *table && players && *players) {
    input.table = **table;
    input.players = **players;
    input.userId = lobby::settings::StoredUserId();
  } else if (Fallback()) {
    input = *Fallback();
  } else {
    return std::nullopt;
  }
  PlayRequest& r = Request();
  input.seed = r.seeded ? r.seed : std::random_device{}();
  if (r.autoplay) {
    for (auto& p : input.players) p.IsBot = true;
  }
  return input;
}

double SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

void BuildGame(engine::Scene& scene, AppContext& app) {
  art::table::RegisterTableArt();
  ingame::GameSceneServices services;
  services.play = [](table::AUDIO cue) {
    if (auto* audio = shell::AudioManager::Instance()) audio->Play(cue);
  };
  services.secondsSinceMidnight = SecondsSinceMidnight;
  services.readGame = ReadStoredGame;
  services.layouts = app.layouts;
  services.app = &app;
  if (platform::WebView* page = app.platform.web_view.get()) {
    services.openPage = [page](const std::string& url, const std::string& title) {
      if (auto opened = page->Open(url, title, nullptr); !opened) log::Warn("the page did not open: {}", opened.error().message);
    };
  }
  AppContext* context = &app;
  services.loadLobby = [context] {
    if (!context->load_scene("_Lobby")) context->load_scene("_Splash");
  };
  if (app.main_loop) ingame::BuildGameScene(*app.main_loop, scene, services);
}

const OptionRegistration kPlayOption{"play", DeclarePlay, StartPlay};
const SceneRegistration kGameScene{"_Game", BuildGame};

}  // namespace
}  // namespace ludo::app
