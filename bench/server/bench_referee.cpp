// A measuring command: `bench_referee [matches] [runs]` plays whole four-seat matches of computer
// players through the referee alone (virtual time, no sockets) and prints the referee's own cost
// per turn, for each run and their median: once for the match itself, once with the state snapshot
// the journal stores after every accepted action.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/referee/Match.h"

namespace {

using namespace ludo::server;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Played {
  long turns = 0;
  double seconds = 0;
};

// One match of four bots, woken at every deadline as the hub would; `snapshots` adds the state
// the journal would store for every answer that asks for it.
Played PlayMatch(bool snapshots, std::size_t& sink) {
  RefereeSettings settings;
  settings.bot_wait_seconds = 1;
  TableTerms terms;
  terms.players = 4;
  terms.stake = 10;
  terms.prize = PrizeOf(10, 4, 10);
  MatchTime now{};
  Played played;
  const auto begin = Clock::now();
  Match match(terms, settings, MatchDice::Fresh(), "BENCH", now);
  // The host plays at once (rolls, and the first pawn the referee accepts); bots fill the rest.
  MatchPlayer host{"host", "Host", "", 0, false};
  std::size_t logged = 0;  // the part of the log already stored
  match.Join(host, now);
  match.Init("host", now);
  for (int guard = 0; guard < 100000 && match.phase() != MatchPhase::Finished; ++guard) {
    const auto wake = match.NextWake();
    if (!wake) break;
    now = *wake;
    MatchOutput out = match.Wake(now);
    if (out.journal == JournalStep::Start) out.Merge(match.FeesTaken(true, {}, now));
    if (match.turn_pos() == 0 && match.phase() == MatchPhase::Rolling) out.Merge(match.Roll("host", now));
    for (int pawn = 0; pawn < 4 && match.turn_pos() == 0 && match.phase() == MatchPhase::Choosing; ++pawn)
      out.Merge(match.PawnClick("host", pawn, now));
    for (const auto& event : out.events) played.turns += event.code == EventCode::SET_PLAYER_TURN ? 1 : 0;
    if (snapshots && out.journal == JournalStep::Save) {  // what the plug-in hands the journal
      sink += match.StateText(now).size() + match.log().substr(logged).size();
      logged = match.log().size();
    }
  }
  played.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return played;
}

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::size_t sink = 0;
  for (bool snapshots : {false, true}) {
    std::vector<double> per_turn;
    for (int run = 0; run < runs; ++run) {
      long turns = 0;
      double seconds = 0;
      for (int i = 0; i < matches; ++i) {
        const Played played = PlayMatch(snapshots, sink);
        turns += played.turns;
        seconds += played.seconds;
      }
      per_turn.push_back(seconds * 1e6 / static_cast<double>(std::max(1L, turns)));
      std::printf("%s run %d: %d matches, %ld turns, %.2f us per turn\n", snapshots ? "with snapshots" : "match only",
                  run + 1, matches, turns, per_turn.back());
    }
    std::printf("%s median: %.2f us per turn\n", snapshots ? "with snapshots" : "match only", Median(per_turn));
  }
  std::printf("(%zu bytes of state written)\n", sink);
  return 0;
}
