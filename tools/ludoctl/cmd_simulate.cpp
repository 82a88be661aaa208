// `ludoctl simulate`: plays complete games on the phone headlessly (the computer's heuristics or a
// random mover on every seat) and reports wins, ranks and the weighted dice, for balance checks.
// The same seed gives the same report; only games_per_second is a measurement.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Command.h"
#include "base/Strings.h"
#include "rules/Simulation.h"

namespace {

using namespace ludo::rules;

constexpr int kBadInput = 2;

// Accepts the text only if the number fills it once outer blanks are trimmed: " 42 " gives 42,
// while "4x" stops at the x and gives nothing. Empty text, a leading plus sign, values out of
// range for T and a minus sign with an unsigned T are refused too.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
  const std::string trimmed = ludo::strings::Trim(text);
  T value{};
  const auto* end = trimmed.data() + trimmed.size();
  const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
  if (trimmed.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Numbers stay as text until Run parses them, so its messages can quote what was typed. An empty
// jobs means the option was not given.
struct Options {
  std::string games = "1000", players = "4", seed = "1", jobs;
  std::vector<std::string> policies;
  bool json = false;
};

int Fail(const std::string& message) {
  std::cerr << "ludoctl simulate: " << message << '\n';
  return kBadInput;
}

// Rounds to the nearest multiple of unit: 12.3456 with 0.01 becomes 1234.56, then 1235, then about
// 12.35.
double Rounded(double value, double unit) { return std::round(value / unit) * unit; }

void PrintJson(const SimulationSummary& s, double gamesPerSecond, int jobs) {
  // The ordered type writes keys in insertion order, so moving these assignments changes the
  // printed report.
  nlohmann::ordered_json out;
  out["games"] = s.games;
  out["players"] = s.players;
  out["seed"] = s.seed;
  out["turns_per_game"] = Rounded(s.TurnsPerGame(), 0.01);
  out["games_per_second"] = Rounded(gamesPerSecond, 1.0);
  out["jobs"] = jobs;
  out["seats"] = nlohmann::ordered_json::array();
  for (const SeatSummary& seat : s.seats) {
    nlohmann::ordered_json entry;
    entry["seat"] = seat.seat;
    entry["policy"] = PolicyName(seat.policy);
    entry["wins"] = seat.wins;
    entry["ranks"] = seat.ranks;
    out["seats"].push_back(entry);
  }
  nlohmann::ordered_json dice;
  for (int l = 0; l < kDiceListCount; ++l) {
    const DiceListStats& stats = s.dice[static_cast<std::size_t>(l)];
    dice[std::string(1, DiceListName(static_cast<DiceList>(l)))] = {{"draws", stats.draws}, {"sixes", stats.sixes}};
  }
  out["dice"] = dice;
  std::cout << out.dump() << '\n';
}

// A whole of zero gives "0.0%" instead of a division by zero, as for a dice list that was never
// drawn from; 1 of 3 gives "33.3%".
std::string Percent(std::int64_t part, std::int64_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
  return text;
}

void PrintTable(const SimulationSummary& s, double gamesPerSecond, int jobs) {
  std::printf("%lld games, %d players, seed %llu\n", static_cast<long long>(s.games), s.players,
              static_cast<unsigned long long>(s.seed));
  std::printf("turns per game %.2f, %.0f games per second on %d threads\n\n", s.TurnsPerGame(), gamesPerSecond, jobs);
  std::printf("%-5s %-10s %10s %8s", "seat", "policy", "wins", "share");
  // A space, nine characters and a one-digit rank make eleven columns, matching the space and ten
  // digits of each count printed below.
  for (int r = 1; r <= s.players; ++r) std::printf(" %9s%d", "rank ", r);
  std::printf("\n");
  for (const SeatSummary& seat : s.seats) {
    std::printf("%-5d %-10s %10lld %8s", seat.seat, PolicyName(seat.policy), static_cast<long long>(seat.wins),
                Percent(seat.wins, s.games).c_str());
    for (std::int64_t count : seat.ranks) std::printf(" %10lld", static_cast<long long>(count));
    std::printf("\n");
  }
  std::printf("\n%-5s %12s %12s %8s\n", "dice", "draws", "sixes", "six rate");
  for (int l = 0; l < kDiceListCount; ++l) {
    const DiceListStats& stats = s.dice[static_cast<std::size_t>(l)];
    std::printf("%-5c %12lld %12lld %8s\n", DiceListName(static_cast<DiceList>(l)), static_cast<long long>(stats.draws),
                static_cast<long long>(stats.sixes), Percent(stats.sixes, stats.draws).c_str());
  }
}

// hardware_concurrency may return 0 when the count is unknown; at least one thread is needed.
int DefaultJobs() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// A bar on the terminal for runs that take a while; quiet for the first second so short runs
// print nothing extra, and erased when done so the report stands alone.
void ShowProgress(const std::atomic<std::int64_t>& finished, std::int64_t games,
                  std::chrono::steady_clock::time_point start) {
  using namespace std::chrono_literals;
  bool shown = false;
  for (;;) {
    // Relaxed order is enough because the counter only drives the display; the results themselves
    // are handed over by joining the thread.
    const std::int64_t done = finished.load(std::memory_order_relaxed);
    // This is the only way out of the loop, so the simulation must count every game into finished.
    // It also keeps the bar below full width while it is drawn.
    if (done >= games) break;
    if (std::chrono::steady_clock::now() - start >= 1s) {
      constexpr int kWidth = 40;
      // The product is computed in 64 bits before the division, so large runs do not overflow an
      // int. With 250 of 1000 games done, 10 of the 40 cells are filled and 25% is shown.
      const int filled = static_cast<int>(kWidth * done / games);
      std::fprintf(stderr, "\r[%s%s] %3d%%  %lld / %lld games", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                   std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), static_cast<int>(100 * done / games),
                   static_cast<long long>(done), static_cast<long long>(games));
      std::fflush(stderr);
      shown = true;
    }
    std::this_thread::sleep_for(100ms);
  }
  // Returns to the start of the line and clears it to its end, but only if a bar was drawn.
  if (shown) std::fprintf(stderr, "\r\033[K");
}

// Validates every argument before any game starts, and each refusal returns 2. Stray words come
// first, then the options one by one.
int Run(const Options& o, const std::vector<std::string>& extras) {
  if (!extras.empty()) return Fail("unexpected argument \"" + extras.front() + "\"");
  const auto games = ParseNumber<std::int64_t>(o.games);
  if (!games || *games < 1) return Fail("--games must be a whole number of at least 1, not \"" + o.games + "\"");
  const auto players = ParseNumber<int>(o.players);
  if (!players || (*players != 2 && *players != 4)) return Fail("--players must be 2 or 4, not \"" + o.players + "\"");
  const auto seed = ParseNumber<std::uint64_t>(o.seed);
  if (!seed) return Fail("--seed must be a whole number from 0 to 18446744073709551615, not \"" + o.seed + "\"");
  // Fewer policies than seats are fine, since the remaining seats fall back to heuristic; more
  // would have no seat to go to.
  if (static_cast<int>(o.policies.size()) > *players)
    return Fail("--seat-policy given " + std::to_string(o.policies.size()) + " times for " + std::to_string(*players) + " seats");
  std::vector<SeatPolicy> policies;
  for (const std::string& name : o.policies) {
    // Case and outer blanks are ignored, so " Random " is accepted, while the error below quotes
    // the name as typed.
    const auto policy = ParsePolicy(ludo::strings::ToLower(ludo::strings::Trim(name)));
    if (!policy) return Fail("--seat-policy must be heuristic or random, not \"" + name + "\"");
    policies.push_back(*policy);
  }

  int jobs = DefaultJobs();
  if (!o.jobs.empty()) {
    const auto parsed = ParseNumber<int>(o.jobs);
    if (!parsed || *parsed < 1 || *parsed > 1024) return Fail("--jobs must be a whole number from 1 to 1024, not \"" + o.jobs + "\"");
    jobs = *parsed;
  }

  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::int64_t> finished{0};
  SimulationSummary summary;
  {
    // The games run on their own thread so that this one is free to draw the bar. The jthread
    // joins when the block closes, so summary is complete before it is read below; both captured
    // variables are declared outside the block to outlive the thread.
    std::jthread run([&] { summary = SimulateGames(*games, *players, policies, *seed, jobs, &finished); });
    // With standard error redirected no bar is written, and this thread simply waits at the
    // closing brace for the join.
    if (isatty(STDERR_FILENO)) ShowProgress(finished, *games, start);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double gamesPerSecond = seconds > 0 ? static_cast<double>(*games) / seconds : 0.0;

  if (o.json)
    PrintJson(summary, gamesPerSecond, jobs);
  else
    PrintTable(summary, gamesPerSecond, jobs);
  return 0;
}

ludoctl::Registration simulate{"simulate", "Play complete games on the phone headlessly and report the balance",
                               [](CLI::App& sub) {
  auto options = std::make_shared<Options>();
  sub.add_option("--games", options->games, "Number of games (default 1000)");
  sub.add_option("--players", options->players, "2 or 4 (default 4)");
  sub.add_option("--seed", options->seed, "Seed of the series (default 1)");
  // Each occurrence takes one value and the values collect in order, so giving random and then
  // heuristic sets the first seat to random and the second to heuristic.
  sub.add_option("--seat-policy", options->policies,
                 "heuristic or random, once per seat in seat order; missing seats play heuristic")
      ->take_all()
      ->expected(1);
  sub.add_option("--jobs", options->jobs, "Threads to play on (default: every core)");
  sub.add_flag("--json", options->json, "Print one JSON object");
  // Lets unknown words through the parser so that Run can refuse them with its own message.
  sub.allow_extras();
  // The leftover words are known only after parsing, so they are fetched when the action runs; sub
  // is held by reference and must still exist then.
  return [options, &sub] { return Run(*options, sub.remaining()); };
}};

}  // namespace
