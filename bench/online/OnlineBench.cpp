// Load on the refereed tables: one ludo-server (in this process) on loopback with short referee timers and
// `tables` two-seat tables of bots on the game's own client stack (auto-roll on, so the server
// rolls and the bots choose pawns), spread over `workers` processes. Measured while every table
// plays, over `seconds`:
//   - the time from a bot's pawn choice (ON_PAWN_CLICK going out) to the other player's handling
//     of the move (ON_PAWN_CLICK_RESPONSE), p50 and p99, both ends in one process and one clock;
//   - the server's resident memory per connection (after every bot sat down, against the idle
//     server);
//   - the server's CPU time (user + system) per turn played, which bounds the referee's cost;
//   - the referee alone (`Match` on a virtual clock, no sockets), per turn, with and without the
//     snapshot the plug-in stores after every accepted action.
// Each run has a process of its own; prints each run and the medians over the runs.
//
//   bench_online [tables=1000] [seconds=20] [runs=3] [workers=4] [io-threads=0]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "bot/BotClient.h"
#include "bot/BotPlayer.h"
#include "server/Server.h"
#include "server/referee/Match.h"
#include "server/admin/AdminCommand.h"


namespace {

using ludoctl::bot::BotPlayer;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kKeyText = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9";
// Stakes the server offers: each worker plays in a lobby of its own, so its bots pair up among
// themselves.
constexpr std::int64_t kStakes[] = {10, 25, 50, 100, 250, 500};

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// User plus system CPU time of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string NewestCode(const std::filesystem::path& outbox, const std::string& mobile) {
  std::ifstream in(outbox);
  std::string code;
  for (std::string line; std::getline(in, line);) {
    auto entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object() && entry.value("to", "") == mobile && entry.value("kind", "") == "otp") code = entry.value("code", "");
  }
  return code;
}

struct Bot {
  std::unique_ptr<ludoctl::bot::BotClient> client;
  std::unique_ptr<BotPlayer> player;
  std::vector<ludo::engine::Subscription> subscriptions;
};

// What a worker saw: (when, latency) of every move delivered to the other player, and when each
// turn began (seen by the turn holder's own bot).
struct Samples {
  std::vector<std::pair<std::int64_t, std::int64_t>> moves;
  std::vector<std::int64_t> turns;
  int games = 0;
  int failures = 0;
  int rejoins = 0;  // rooms entered again after a dropped connection
};

// One worker process: registers and funds its bots, seats them two by two, signals `ready_fd`,
// plays until `stop_fd` becomes readable, then writes what it saw to `out`.
int Worker(std::uint16_t port, int index, int tables, const std::filesystem::path& data_dir,
           const std::filesystem::path& out, int ready_fd, int stop_fd) {
  const auto key = ludo::envelope::Key::FromText(kKeyText).value();
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  const std::int64_t stake = kStakes[index % 6];
  ludoctl::bot::BotLoop loop;
  Samples samples;
  std::map<std::string, std::int64_t> chose_at;  // user -> when its pawn choice went out
  std::vector<std::unique_ptr<Bot>> bots;
  for (int i = 0; i < 2 * tables; ++i) {
    auto bot = std::make_unique<Bot>();
    const std::string mobile = std::to_string(7000000000LL + index * 100000LL + i);
    bot->client = std::make_unique<ludoctl::bot::BotClient>(loop, address, key);
    if (!bot->client->Connect(30)) {
      std::cerr << "worker " << index << ": " << bot->client->error() << "\n";
      return 1;
    }
    auto& rpc = bot->client->rpc();
    bool sent = false;
    rpc.GetOtp({mobile, "Bench", "246810", "bench"}, [&](const ludo::records::OtpResModel&) { sent = true; });
    loop.RunUntil([&] { return sent; }, 30);
    std::string user_id;
    ludo::records::RegisterReqModel request;
    request.LoginId = request.MobNo = mobile;
    request.UName = "Bench";
    request.PIN = request.Otp = NewestCode(data_dir / "outbox.jsonl", mobile);
    rpc.RegisterUser(request, [&](const ludo::records::UserProfileModel& p) { user_id = p.UserId.value_or(""); });
    if (!loop.RunUntil([&] { return !user_id.empty(); }, 30)) {
      std::cerr << "worker " << index << ": registration of " << mobile << " failed\n";
      return 1;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {  // the database may be busy with the other workers
      std::ostringstream o, e;
      if (ludo::server::admin::RunAdmin({"admin", "--data-dir", data_dir.string(), "credit", user_id, "100000", "--pot",
                                         "deposit", "--note", "bench"},
                                        o, e) == 0)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ludoctl::bot::BotOptions options;
    options.players = 2;
    options.bet = stake;
    options.auto_roll = true;
    options.quiet_limit = 60;
    bot->player = std::make_unique<BotPlayer>(*bot->client, options, [&](const std::string&) { ++samples.failures; });
    BotPlayer* player = bot->player.get();
    bot->subscriptions.push_back(player->Raised.Subscribe([&chose_at, player](ludoctl::bot::Code code) {
      if (code == ludoctl::bot::Code::ON_PAWN_CLICK) chose_at[player->user_id()] = NowNs();
    }));
    bot->subscriptions.push_back(player->Handled.Subscribe([&, player](const ludo::records::BaseDataModel& event) {
      const std::string mover = event.Data.is_object() ? event.Data.value("UserId", "") : "";
      if (event.Method == "109" && mover != player->user_id()) {
        if (auto it = chose_at.find(mover); it != chose_at.end()) {
          const std::int64_t now = NowNs();
          samples.moves.emplace_back(now, now - it->second);
          chose_at.erase(it);
        }
      } else if (event.Method == "7" && mover == player->user_id() && event.Data.value("SetTimer", false)) {
        samples.turns.push_back(NowNs());
      }
    }));
    player->LogIn(mobile, "246810");
    loop.RunUntil([&] { return player->Settled(); }, 30);
    if (player->phase() != BotPlayer::Phase::LoggedIn) {
      std::cerr << "worker " << index << ": " << player->failure() << "\n";
      return 1;
    }
    bots.push_back(std::move(bot));
  }
  // Two by two, so every room fills: the first of a pair makes the room, the second takes it.
  for (auto& bot : bots) {
    bot->player->PlayGame();
    loop.RunUntil([&] { return bot->player->phase() >= BotPlayer::Phase::Waiting; }, 30);
  }
  (void)!write(ready_fd, "r", 1);

  auto stopped = [stop_fd] {
    pollfd fd{stop_fd, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
  };
  loop.RunUntil(
      [&] {
        const double now = loop.Now();
        for (auto& bot : bots) {
          bot->player->Check(now);
          if (bot->player->phase() == BotPlayer::Phase::Done) {
            ++samples.games;
            bot->player->PlayGame();
          } else if (bot->player->phase() == BotPlayer::Phase::Failed) {
            if (++samples.failures <= 3) std::cerr << "worker " << index << ": " << bot->player->failure() << "\n";
            bot->player->PlayGame();
          }
        }
        return stopped();
      },
      24 * 3600);
  for (auto& bot : bots) samples.rejoins += bot->player->rejoins();
  std::ofstream file(out);
  file << samples.games << " " << samples.failures << " " << samples.rejoins << "\n";
  for (const auto& [at, latency] : samples.moves) file << "m " << at << " " << latency << "\n";
  for (auto at : samples.turns) file << "t " << at << "\n";
  return 0;
}

struct RunResult {
  double p50_ms = 0, p99_ms = 0, kb_per_connection = 0, cpu_us_per_turn = 0;
  std::size_t moves = 0, turns = 0;
  int games = 0, failures = 0, rejoins = 0;
};

double Percentile(std::vector<std::int64_t> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return static_cast<double>(values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))]);
}

std::optional<RunResult> RunOnce(int tables, int seconds, int workers, std::size_t io_threads) {
  const auto work = std::filesystem::temp_directory_path() / ("ludo-online-" + std::to_string(getpid()));
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const auto data_dir = work / "data";

  // The workers are made before the server's threads exist: a fork copies only the calling thread.
  int ready[2];
  if (pipe(ready) != 0) return std::nullopt;
  std::vector<pid_t> children;
  std::vector<int> gos, stops;
  for (int w = 0; w < workers; ++w) {
    int go[2], stop[2];
    if (pipe(go) != 0 || pipe(stop) != 0) return std::nullopt;
    const int share = tables / workers + (w < tables % workers ? 1 : 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      close(go[1]);
      close(stop[1]);
      char text[16] = {};
      if (read(go[0], text, sizeof text - 1) <= 0) _exit(1);
      const auto port = static_cast<std::uint16_t>(std::atoi(text));
      _exit(Worker(port, w, share, data_dir, work / ("worker" + std::to_string(w)), ready[1], stop[0]));
    }
    close(go[0]);
    close(stop[0]);
    children.push_back(child);
    gos.push_back(go[1]);
    stops.push_back(stop[1]);
  }
  close(ready[1]);

  // The real server in this process, so its memory and CPU time are this process's. Every bot
  // comes from 127.0.0.1, so the cap on one address's connections is lifted; the rest is as shipped.
  ludo::server::ServerOptions options;
  options.listen_address = "127.0.0.1";
  options.data_dir = data_dir;
  options.key = ludo::envelope::Key::FromText(kKeyText).value();
  options.settings.accounts.pin_hash_ops = 1;  // the cheapest PIN hash: set-up registers every bot
  options.settings.accounts.pin_hash_memory = 8192;
  options.hub_limits.max_connections_per_address = 100000;
  options.io_threads = io_threads;  // 0: one per core, as shipped
  auto& referee = options.settings.referee;  // short timers: a turn of a few tenths of a second
  referee.auto_roll_delay = 0.2;
  referee.step_seconds = 0.02;
  referee.walk_margin = 0.1;
  referee.capture_seconds = 0.1;
  referee.start_delay = 0.2;
  referee.bot_wait_seconds = 0;
  referee.turn_seconds = 5;
  referee.pawn_seconds = 5;
  ludo::server::Server server;
  const auto started = server.Start(options);
  if (!started) {
    std::cerr << "the server did not start: " << started.error().message << "\n";
    for (pid_t child : children) kill(child, SIGTERM);
    return std::nullopt;
  }
  const long idle_kb = ResidentKb(getpid());
  const std::string port_text = std::to_string(*started);
  for (int fd : gos) (void)!write(fd, port_text.data(), port_text.size()), close(fd);

  int seated = 0;
  for (char c; seated < workers && read(ready[0], &c, 1) == 1;) ++seated;
  RunResult result;
  if (seated == workers) {
    const std::int64_t from = NowNs();
    const double cpu_from = CpuSeconds(getpid());
    const long busy_kb = ResidentKb(getpid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::int64_t to = NowNs();
    const double cpu = CpuSeconds(getpid()) - cpu_from;
    result.kb_per_connection = static_cast<double>(std::max(busy_kb, ResidentKb(getpid())) - idle_kb) / (2.0 * tables);
    for (int fd : stops) (void)!write(fd, "s", 1);
    for (pid_t child : children) waitpid(child, nullptr, 0);
    std::vector<std::int64_t> latencies;
    for (int w = 0; w < workers; ++w) {
      std::ifstream in(work / ("worker" + std::to_string(w)));
      int games = 0, failures = 0, rejoins = 0;
      in >> games >> failures >> rejoins;
      result.games += games;
      result.failures += failures;
      result.rejoins += rejoins;
      for (std::string kind; in >> kind;) {
        std::int64_t at = 0, latency = 0;
        if (kind == "m") {
          in >> at >> latency;
          if (at >= from && at < to) latencies.push_back(latency);
        } else {
          in >> at;
          if (at >= from && at < to) ++result.turns;
        }
      }
    }
    result.moves = latencies.size();
    result.p50_ms = Percentile(latencies, 0.50) / 1e6;
    result.p99_ms = Percentile(latencies, 0.99) / 1e6;
    result.cpu_us_per_turn = result.turns ? cpu * 1e6 / static_cast<double>(result.turns) : 0;
  } else {
    std::cerr << "only " << seated << " of " << workers << " workers seated their bots\n";
    for (pid_t child : children) kill(child, SIGTERM);
    for (pid_t child : children) waitpid(child, nullptr, 0);
  }
  server.Stop();
  std::filesystem::remove_all(work);
  if (seated != workers) return std::nullopt;
  return result;
}

// The referee alone, without sockets or envelopes: two-seat classic matches with auto-roll played
// through `Match` on a virtual clock, the pawns chosen by the computer's heuristics. Returns the
// microseconds per turn with and without the snapshot the plug-in stores after every accepted
// action.
std::pair<double, double> RefereeAlone(int matches) {
  using ludo::server::Match;
  double with_snapshot = 0, without = 0;
  std::size_t sink = 0;
  for (const bool snapshots : {true, false}) {
    std::size_t turns = 0;
    const auto started = SteadyClock::now();
    for (int m = 0; m < matches; ++m) {
      ludo::server::TableTerms terms;
      terms.players = 2;
      terms.stake = 10;
      terms.prize = ludo::server::PrizeOf(10, 2, 10);
      ludo::server::RefereeSettings settings;
      settings.auto_roll_delay = 0.2;
      std::string seed(64, '0');
      seed[60] = "0123456789abcdef"[m % 16];
      seed[61] = "0123456789abcdef"[(m / 16) % 16];
      auto now = ludo::server::MatchTime{} + std::chrono::hours(1);
      Match match(terms, settings, *ludo::server::MatchDice::FromSeed(seed), "H" + std::to_string(m), now);
      for (const char* user : {"a", "b"}) {
        match.Join({user, user, "pic", 1000, false}, now);
        match.Init(user, now);
        match.SetAutoRoll(user, true, now);
      }
      match.FeesTaken(true, {}, now);
      std::size_t logged = 0;  // the part of the log already stored
      auto account = [&](const ludo::server::MatchOutput& out) {
        for (const auto& event : out.events) turns += event.code == ludo::server::EventCode::SET_PLAYER_TURN;
        if (snapshots && out.journal != ludo::server::JournalStep::None) {
          sink += match.StateText(now).size() + match.log().substr(logged).size();
          logged = match.log().size();
        }
      };
      for (int step = 0; step < 100000 && match.phase() != ludo::server::MatchPhase::Finished; ++step) {
        if (match.phase() == ludo::server::MatchPhase::Choosing && match.turn_pos()) {
          const auto decision = match.game()->DecideComputerMove(match.dice_value());
          for (const auto& seat : match.seats())
            if (seat.pos == *match.turn_pos()) account(match.PawnClick(seat.player.user_id, decision.choice.value_or(0), now));
          continue;
        }
        const auto wake = match.NextWake();
        if (!wake) break;
        now = std::max(now, *wake);
        account(match.Wake(now));
      }
    }
    const double us = std::chrono::duration<double, std::micro>(SteadyClock::now() - started).count();
    (snapshots ? with_snapshot : without) = turns ? us / static_cast<double>(turns) : 0;
  }
  if (sink == 0) std::fprintf(stderr, "no state was stored\n");
  return {with_snapshot, without};
}

static_assert(std::is_trivially_copyable_v<RunResult>, "a run's result crosses a pipe as bytes");

// One run in a process of its own, so its memory is measured from a fresh start (a process keeps
// what it freed, and a later run would count it as idle).
std::optional<RunResult> RunInChild(int tables, int seconds, int workers, std::size_t io_threads) {
  int answer[2];
  if (pipe(answer) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(answer[0]);
    const auto result = RunOnce(tables, seconds, workers, io_threads);
    if (result) (void)!write(answer[1], &*result, sizeof *result);
    _exit(result ? 0 : 1);
  }
  close(answer[1]);
  RunResult result;
  const bool read_whole = read(answer[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!read_whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int tables = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const int workers = std::clamp(argc > 4 ? std::atoi(argv[4]) : 4, 1, 6);
  const int io_threads = argc > 5 ? std::atoi(argv[5]) : 0;
  if (tables < workers || seconds < 1 || runs < 1 || io_threads < 0) {
    std::cerr << "usage: bench_online [tables=1000] [seconds=20] [runs=3] [workers=4, at most 6] [io-threads=0: one per core]\n";
    return 2;
  }
  ludo::log::Init({.file = "", .level = ludo::log::Level::Error});
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  std::vector<double> p50, p99, kb, cpu, alone, alone_bare;
  for (int run = 1; run <= runs; ++run) {
    const auto [with_snapshot, without] = RefereeAlone(200);
    alone.push_back(with_snapshot);
    alone_bare.push_back(without);
    std::printf("run %d: the referee alone: %.1f us per turn with the stored snapshot, %.1f us without\n", run,
                with_snapshot, without);
    const auto result = RunInChild(tables, seconds, workers, static_cast<std::size_t>(io_threads));
    if (!result) return 1;
    std::printf("run %d: %d tables, %zu moves and %zu turns in %d s, %d games ended, %d failures, %d rejoins after a drop: "
                "choice to delivery p50 %.2f ms, p99 %.2f ms; server %.1f KB per connection, %.1f us CPU per turn\n",
                run, tables, result->moves, result->turns, seconds, result->games, result->failures, result->rejoins, result->p50_ms,
                result->p99_ms, result->kb_per_connection, result->cpu_us_per_turn);
    std::fflush(stdout);
    p50.push_back(result->p50_ms);
    p99.push_back(result->p99_ms);
    kb.push_back(result->kb_per_connection);
    cpu.push_back(result->cpu_us_per_turn);
  }
  std::printf("median of %d runs: p50 %.2f ms, p99 %.2f ms (target under 20 ms); %.1f KB per connection (target under "
              "30 KB); %.1f us server CPU per turn; the referee alone %.1f us per turn (%.1f without the snapshot)\n",
              runs, Median(p50), Median(p99), Median(kb), Median(cpu), Median(alone), Median(alone_bare));
  return 0;
}
