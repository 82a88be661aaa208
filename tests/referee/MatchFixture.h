#pragma once
// Matches for tests: a table of a given kind with its players seated and started, and any moment
// of a match made by editing its stored state (pawns, the turn holder, this turn's value).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "server/referee/Match.h"

namespace ludo::server::testing {

using nlohmann::json;

inline const MatchTime kT0 = MatchTime{} + std::chrono::hours(1);
inline MatchTime At(double seconds) {
  return kT0 + std::chrono::duration_cast<MatchTime::duration>(std::chrono::duration<double>(seconds));
}

inline RefereeSettings TestSettings() {
  RefereeSettings s;
  s.turn_seconds = 10;
  s.pawn_seconds = 8;
  s.max_turn_skip = 2;
  s.start_delay = 3;
  s.auto_roll_delay = 1;
  s.bot_wait_seconds = 30;
  s.step_seconds = 0.35;
  s.walk_margin = 0.5;
  s.capture_seconds = 0.75;
  return s;
}

inline TableTerms Terms(int players, const std::string& mode = "CLASSIC", std::int64_t stake = 10) {
  TableTerms terms;
  terms.game_mode = mode;
  terms.players = players;
  terms.stake = stake;
  terms.prize = PrizeOf(stake, players, 10);
  terms.lobby_name = "ONLINE_" + mode + "_" + std::to_string(players) + "_" + std::to_string(stake);
  terms.room_name = "ONLINE_" + mode + "_" + std::to_string(stake);
  terms.lobby_id = "L";
  terms.room_id = "R";
  return terms;
}

inline MatchPlayer Player(const std::string& id) { return {id, "Name " + id, "pic", 500, false}; }

inline std::vector<MatchEvent> Events(const MatchOutput& out, EventCode code) {
  std::vector<MatchEvent> found;
  for (const auto& event : out.events)
    if (event.code == code) found.push_back(event);
  return found;
}

inline bool Has(const MatchOutput& out, EventCode code) { return !Events(out, code).empty(); }

inline MatchEvent One(const MatchOutput& out, EventCode code) {
  auto found = Events(out, code);
  EXPECT_EQ(found.size(), 1u) << "event " << static_cast<int>(code);
  return found.empty() ? MatchEvent{} : found.front();
}

// A fixed seed: every run draws the same values.
inline MatchDice FixedDice(int n = 1) {
  std::string hex(64, '0');
  hex[63] = static_cast<char>('0' + n % 10);
  return *MatchDice::FromSeed(hex);
}

// Users "a", "b", ... seated in order, announced and started; the first turn is given (at 3 s).
inline Match Running(const TableTerms& terms, RefereeSettings settings = TestSettings()) {
  Match match(terms, settings, FixedDice(), "HAND1", kT0);
  for (int i = 0; i < terms.players; ++i) {
    const std::string user(1, static_cast<char>('a' + i));
    EXPECT_TRUE(match.Join(Player(user), kT0));
    match.Init(user, kT0);
  }
  match.FeesTaken(true, {}, kT0);
  match.Wake(At(settings.start_delay));
  EXPECT_EQ(match.phase(), MatchPhase::Rolling);
  return match;
}

// The same match at the moment `edit` makes of its state, at `now`.
inline Match Arranged(const Match& match, MatchTime now, const std::function<void(json&)>& edit,
                      RefereeSettings settings = TestSettings()) {
  json state = match.Snapshot(now);
  edit(state);
  auto restored = Match::Restore(match.StartRecord(), state, settings, now);
  EXPECT_TRUE(restored.has_value());
  return std::move(*restored);
}

// The seat at `pos` holds the turn with `value` drawn and not yet rolled; pawns as given by seat.
inline std::function<void(json&)> TurnOf(int pos, int value, std::vector<std::vector<int>> pawns, int sixes = 0) {
  return [=](json& state) {
    for (std::size_t i = 0; i < pawns.size(); ++i) state["seats"][i]["pawns"] = pawns[i];
    state["turn_pos"] = pos;
    state["value"] = value;
    state["phase"] = "rolling";
    state["rolled"] = false;
    state["deadline_in"] = 10.0;
    state["act_in"] = nullptr;
    state["sixes"] = sixes;
    state["got6"] = sixes > 0;
    state["bite"] = false;
    state["winbox"] = false;
  };
}

}  // namespace ludo::server::testing
