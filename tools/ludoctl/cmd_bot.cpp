// ludoctl bot: plays online matches as a player would, through the game's own client stack
// without a window, and prints one JSON line per finished game on standard output:
//   {"hand":"…","rank":1,"won":90,"turns":31,"balance":1080}
// (`won`: the prize in coins; `turns`: the turns the bot was given; `balance`: its coins after the
// game). It checks every move the server reports against the rule book; a mismatch is printed to
// standard error and fails the run. Exit 0 when every game was played to its end, 1 when one could
// not be (with the reason on standard error), 2 on bad usage.
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Command.h"
#include "HubClient.h"
#include "base/Strings.h"
#include "bot/BotClient.h"
#include "bot/BotPlayer.h"

namespace {

using json = nlohmann::ordered_json;

constexpr double kConnectWait = 10;  // seconds to open the hub connection and to log in
constexpr double kGameWait = 24 * 3600;  // a bound on one game; the quiet limit ends a stuck one sooner

struct Options {
  std::string server;
  std::string key_file;
  std::string login;
  std::string lobby = "ONLINE_CLASSIC";
  int players = 0;  // 0: from the lobby name, else 2
  std::int64_t bet = -1;
  int games = 1;
  bool private_create = false;
  std::string private_join;
  bool auto_roll = false;
  int leave_after_turns = 0;
};

int Usage(const std::string& message) {
  std::cerr << "bot: " << message << "\n";
  return 2;
}

int Failed(const std::string& message) {
  std::cerr << "bot: " << message << "\n";
  return 1;
}

// Whole amounts print without a fraction.
json Amount(double value) {
  if (std::floor(value) == value && std::abs(value) < 9e15) return static_cast<std::int64_t>(value);
  return value;
}

// "ONLINE_CLASSIC" or "ONLINE_QUICK_4" into the bot's lobby and player count; an error text when
// the name is not a lobby of the game.
std::string ReadLobby(const Options& o, ludoctl::bot::BotOptions& bot) {
  const auto parts = ludo::strings::Split(o.lobby, '_');
  if (parts.size() < 2 || parts.size() > 3) return "--lobby wants TYPE_MODE, e.g. ONLINE_CLASSIC or ONLINE_QUICK";
  if (parts[0] != "ONLINE" && parts[0] != "PRIVATE") return "the lobby's type is ONLINE or PRIVATE, not " + parts[0];
  if (parts[1] != "CLASSIC" && parts[1] != "QUICK" && parts[1] != "TWOGOTI")
    return "the lobby's mode is CLASSIC, QUICK or TWOGOTI, not " + parts[1];
  int players = o.players;
  if (parts.size() == 3) {
    if (parts[2] != "2" && parts[2] != "3" && parts[2] != "4") return "the lobby's player count is 2, 3 or 4";
    const int named = parts[2][0] - '0';
    if (players != 0 && players != named) return "--players and the lobby name disagree";
    players = named;
  }
  bot.lobby = parts[0] + "_" + parts[1];
  bot.players = players == 0 ? 2 : players;
  if (parts[0] == "PRIVATE" && !o.private_create && o.private_join.empty())
    return "a private lobby needs --private-create or --private-join CODE";
  return {};
}

int Run(const Options& o) {
  if (o.server.empty()) return Usage("--server is required");
  if (o.key_file.empty()) return Usage("--key-file is required");
  const auto credentials = ludoctl::SplitLogin(o.login);
  if (!credentials) return Usage("--login wants MOBILE:PIN");
  if (o.games < 1) return Usage("--games wants a count of 1 or more");
  ludoctl::bot::BotOptions bot;
  if (const std::string error = ReadLobby(o, bot); !error.empty()) return Usage(error);
  if (o.bet >= 0) bot.bet = o.bet;
  bot.private_create = o.private_create;
  bot.private_join = o.private_join;
  bot.auto_roll = o.auto_roll;
  bot.leave_after_turns = o.leave_after_turns;
  auto key = ludo::envelope::Key::FromFile(o.key_file);
  if (!key) return Usage(key.error().message);

  ludoctl::bot::BotLoop loop;
  ludoctl::bot::BotClient client(loop, o.server, *key);
  if (!client.Connect(kConnectWait))
    return Failed("not connected to " + client.manager().HubAddress() + ": " + client.error());

  ludoctl::bot::BotPlayer player(
      client, bot, [](const std::string& mismatch) { std::cerr << "bot: mismatch: " << mismatch << "\n"; },
      [](const std::string& notice) { std::cerr << "bot: " << notice << "\n"; });
  // Whoever started the bot reads the code from its first line, before the game's result.
  player.on_room_code = [](const std::string& code) {
    std::cout << json{{"room_code", code}}.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
  };
  player.LogIn(credentials->first, credentials->second);
  if (!loop.RunUntil([&] { return player.Settled(); }, kConnectWait))
    return Failed("no answer to the login within 10 s");
  if (player.phase() == ludoctl::bot::BotPlayer::Phase::Failed) return Failed(player.failure());

  for (int game = 1; game <= o.games; ++game) {
    const int mismatches_before = player.witness().mismatches();
    player.PlayGame();
    loop.RunUntil(
        [&] {
          player.Check(loop.Now());
          return player.Settled();
        },
        kGameWait);
    if (player.phase() != ludoctl::bot::BotPlayer::Phase::Done)
      return Failed("game " + std::to_string(game) + " was not played to its end: " +
                    (player.failure().empty() ? "it took too long" : player.failure()));
    const auto& result = player.result();
    json line = {{"hand", result.hand},
                 {"rank", result.rank},
                 {"won", Amount(result.won)},
                 {"turns", result.turns},
                 {"balance", Amount(result.balance)}};
    std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    if (const int mismatches = player.witness().mismatches() - mismatches_before; mismatches > 0)
      return Failed(std::to_string(mismatches) + " reported moves did not fit the rules in game " + result.hand);
  }
  bool closed = false;
  client.manager().Disconnect([&] { closed = true; });
  loop.RunUntil([&] { return closed; }, 2);
  return 0;
}

ludoctl::Registration registration(
    "bot", "Play online matches as a bot through the game's client stack; one JSON line per game",
    [](CLI::App& sub) {
      auto options = std::make_shared<Options>();
      sub.add_option("--server", options->server, "server address, e.g. http://127.0.0.1:5000");
      sub.add_option("--key-file", options->key_file, "file holding the shared envelope key");
      sub.add_option("--login", options->login, "the bot's account, as MOBILE:PIN");
      sub.add_option("--lobby", options->lobby, "game type and mode, e.g. ONLINE_CLASSIC (the default), ONLINE_QUICK");
      sub.add_option("--players", options->players, "players at the table: 2 (the default) or 4")
          ->check(CLI::IsMember({2, 3, 4}));
      sub.add_option("--bet", options->bet, "the stake in coins (default: the lowest offered)")
          ->check(CLI::NonNegativeNumber);
      sub.add_option("--games", options->games, "games to play one after the other (default 1)");
      auto* create = sub.add_flag("--private-create", options->private_create,
                                  "create a private table; its room code is printed first on standard output, as {\"room_code\":\"...\"}");
      auto* join = sub.add_option("--private-join", options->private_join, "join the private table with this code");
      create->excludes(join);
      sub.add_flag("--auto-roll", options->auto_roll, "let the server roll for the bot");
      sub.add_option("--leave-after-turns", options->leave_after_turns,
                     "leave the table (forfeiting the game) after this many turns of the bot's own")
          ->check(CLI::PositiveNumber);
      return [options] { return Run(*options); };
    });

}  // namespace
