/*
 * Checks the even/odd power-up from purchase to use, and rolling on a player's behalf. A purchase
 * takes two calls: BuyEvenOdd returns a payment request, and PowerUpBought reports its outcome and
 * settles the uses. SetEvenOdd then spends one use to draw the turn's value again with the asked
 * parity. Refusals are checked by comparing whole snapshots taken before and after the call, so a
 * change to any stored field shows up. Times are seconds after kT0 and must go forward within a
 * match.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "MatchFixture.h"

namespace ludo::server::testing {
namespace {

// Built on the shared test timings, so the first turn still starts at 3 s and lasts 10 s with the
// power-up switched on.
RefereeSettings EvenOddSettings() {
  RefereeSettings s = TestSettings();
  s.even_odd = true;
  s.even_odd_cost = 10;
  s.even_odd_uses = 3;
  return s;
}

// A running two-player match ("a" holds the first turn) where `buyers` have bought the power-up.
Match WithPowerUp(std::initializer_list<const char*> buyers, MatchDice dice = FixedDice()) {
  const RefereeSettings settings = EvenOddSettings();
  Match match(Terms(2), settings, std::move(dice), "HAND1", kT0);
  for (const char* user : {"a", "b"}) {
    match.Join(Player(user), kT0);
    match.Init(user, kT0);
  }
  match.FeesTaken(true, {}, kT0);
  // The first turn is given only once the start delay of 3 s has run. It lasts until 13 s, so the
  // purchases at 3.1 and 3.2 s and the later calls of most tests fall inside a's turn.
  match.Wake(At(settings.start_delay));
  for (const char* user : buyers) {
    const MatchOutput asked = match.BuyEvenOdd(user, At(3.1));
    EXPECT_TRUE(asked.purchase.has_value()) << user;
    match.PowerUpBought(user, {PurchaseOutcome::Status::Bought, 490}, At(3.2));
  }
  return match;
}

// Gives -1 for a user without a seat, so that a missing seat is not mistaken for one with no uses
// left.
int UsesOf(const Match& match, const std::string& user) {
  for (const auto& seat : match.seats())
    if (seat.player.user_id == user) return seat.eo_uses;
  return -1;
}

TEST(MatchEvenOdd, TheTableAndTheSeatsTellThePowerUp) {
  Match match = WithPowerUp({});
  const MatchOutput set_up = match.Init("a", At(3.5));
  const MatchEvent table = One(set_up, EventCode::TABLE_INFO);
  EXPECT_EQ(table.data["IsEvenOddEnable"], true);
  EXPECT_EQ(table.data["EvenOddCost"], 10);
  EXPECT_EQ(table.data["EvenOddCount"], 3);
  const json seats = Events(set_up, EventCode::SET_PLAYER_DATA).front().data;
  EXPECT_EQ(seats[0]["IsCanBuyEO"], true);
  EXPECT_EQ(seats[0]["EOCount"], 0);

  // Running takes the plain test settings, which do not switch the power-up on.
  Match off = Running(Terms(2));
  EXPECT_EQ(One(off.Init("a", At(3.5)), EventCode::TABLE_INFO).data["IsEvenOddEnable"], false);
  EXPECT_EQ(One(off.BuyEvenOdd("a", At(3.5)), EventCode::FLASH_MESSAGE).to, "a") << "not offered: refused";
}

TEST(MatchEvenOdd, APurchaseIsAnsweredOnceThePaymentIsStored) {
  Match match = WithPowerUp({});
  const MatchOutput asked = match.BuyEvenOdd("a", At(3.5));
  ASSERT_TRUE(asked.purchase.has_value());
  EXPECT_TRUE(asked.events.empty()) << "nothing goes out before the journal has taken the cost";
  // The cost of 10 in the settings is 10 * 100 = 1000 paise in the payment request.
  EXPECT_EQ(asked.purchase->cost_paise, 1000) << "the table's cost, whatever the phone said";
  EXPECT_EQ(asked.purchase->uses, 3);
  EXPECT_EQ(asked.purchase->user_id, "a");
  // The snapshot counts the uses while the payment is still pending, yet SetEvenOdd refuses just
  // below. The count alone therefore does not say that the uses may be spent.
  EXPECT_EQ(match.Snapshot(At(3.5))["seats"][0]["eo_uses"], 3) << "the state stored with the payment has the uses";
  EXPECT_EQ(One(match.SetEvenOdd("a", "EVEN", At(3.6)), EventCode::FLASH_MESSAGE).to, "a")
      << "not usable before it is paid";

  const MatchOutput bought = match.PowerUpBought("a", {PurchaseOutcome::Status::Bought, 490}, At(3.7));
  const MatchEvent answer = One(bought, EventCode::PURCHASES_EVEN_ODD_RESPONSE);
  EXPECT_EQ(answer.to, "a") << "to the buyer only";
  EXPECT_EQ(answer.data["EOCount"], 3);
  // The balance is the one handed in with the purchase outcome; the match passes it on to the
  // buyer.
  EXPECT_EQ(answer.data["Coins"], 490);
  EXPECT_EQ(answer.data["UserId"], "a");

  // Short of coins: the uses go again and the state is stored without them.
  Match short_match = WithPowerUp({});
  short_match.BuyEvenOdd("b", At(3.5));
  const MatchOutput refused = short_match.PowerUpBought("b", {PurchaseOutcome::Status::Short, 0}, At(3.6));
  EXPECT_EQ(One(refused, EventCode::FLASH_MESSAGE).to, "b");
  EXPECT_FALSE(Has(refused, EventCode::PURCHASES_EVEN_ODD_RESPONSE));
  EXPECT_EQ(refused.journal, JournalStep::Save);
  EXPECT_EQ(UsesOf(short_match, "b"), 0);
}

TEST(MatchEvenOdd, PurchasesThatAreRefusedChangeNothing) {
  // Each case builds a new match in a state where the buyer must be refused. The buyer is also the
  // one who must get the message.
  struct Case {
    const char* name;
    std::function<Match()> arrange;
    const char* buyer;
  };
  const Case cases[] = {
      {"uses left", [] { return WithPowerUp({"a"}); }, "a"},
      {"a purchase on its way", [] {
         Match m = WithPowerUp({});
         m.BuyEvenOdd("a", At(3.5));
         return m;
       }, "a"},
      {"before the start", [] {
         Match m(Terms(2), EvenOddSettings(), FixedDice(), "HAND1", kT0);
         m.Join(Player("a"), kT0);
         return m;
       }, "a"},
      {"a finished match", [] {
         Match m = WithPowerUp({});
         // With two seats, b leaving makes a the last one left, which ends the match at once.
         m.Leave("b", true, At(3.5));
         EXPECT_EQ(m.phase(), MatchPhase::Finished);
         return m;
       }, "a"},
      {"a bot", [] {
         Match m(Terms(2), EvenOddSettings(), FixedDice(), "HAND1", kT0);
         m.Join(Player("a"), kT0);
         // The last field marks the player as a bot. Only a calls Init here; the bot does not
         // announce itself.
         m.Join({"bot:1", "Computer 1", "comp_1", 0, true}, kT0);
         m.Init("a", kT0);
         m.FeesTaken(true, {}, kT0);
         return m;
       }, "bot:1"},
  };
  for (const Case& c : cases) {
    Match match = c.arrange();
    const int uses = UsesOf(match, c.buyer);
    // Both snapshots are taken at 4 s because the state stores its deadline as seconds from now.
    // Taken at different moments, they would differ even if nothing had changed.
    const std::string before = match.Snapshot(At(4)).dump();
    const MatchOutput out = match.BuyEvenOdd(c.buyer, At(4));
    EXPECT_FALSE(out.purchase.has_value()) << c.name;
    EXPECT_EQ(out.journal, JournalStep::None) << c.name;
    const auto flash = Events(out, EventCode::FLASH_MESSAGE);
    ASSERT_EQ(flash.size(), 1u) << c.name;
    EXPECT_EQ(flash[0].to, c.buyer) << c.name;
    EXPECT_FALSE(flash[0].data["Msg"].get<std::string>().empty()) << c.name;
    EXPECT_EQ(UsesOf(match, c.buyer), uses) << c.name;
    EXPECT_EQ(match.Snapshot(At(4)).dump(), before) << c.name;
  }
}

TEST(MatchEvenOdd, AUseDrawsTheTurnsValueAgainWithTheAskedParity) {
  for (int seed = 0; seed < 200; ++seed) {
    char hex[65];
    // The format pads the number to the 64 hex digits a seed needs, and the buffer's 65th byte
    // holds the terminating zero. Seed 1, for example, gives 7920, which is 1ef0 after sixty
    // zeros.
    std::snprintf(hex, sizeof hex, "%064x", seed * 7919 + 1);
    for (const char* choice : {"EVEN", "ODD"}) {
      Match match = WithPowerUp({"a"}, *MatchDice::FromSeed(hex));
      // The counter is read before the use, since the number of draws is checked as a difference
      // below.
      const auto rolls = match.Snapshot(At(4))["rolls"].get<std::uint64_t>();
      const MatchOutput out = match.SetEvenOdd("a", choice, At(4));
      const int value = match.dice_value();
      ASSERT_EQ(value % 2, std::string(choice) == "EVEN" ? 0 : 1) << "seed " << seed << " " << choice;
      const MatchEvent turn = One(out, EventCode::SET_PLAYER_TURN);
      EXPECT_EQ(turn.to, "") << "everyone sees the new value";
      EXPECT_EQ(turn.data["SetTimer"], false) << "the turn's timer goes on";
      EXPECT_EQ(turn.data["DiceNumber"], value);
      const MatchEvent count = One(out, EventCode::UPDATE_EVEN_ODD_COUNT);
      EXPECT_EQ(count.to, "a") << "the uses are the owner's to know";
      EXPECT_EQ(count.data["EOCount"], 2);
      EXPECT_EQ(out.journal, JournalStep::Save);
      // The stored state says what the value became, from the same dice.
      const json state = match.Snapshot(At(4));
      EXPECT_EQ(state["value"], value);
      // A draw of the wrong parity has to count too: dice are resumed from their seed and roll
      // count, so an uncounted draw would shift every later value after a restore.
      const auto draws = state["rolls"].get<std::uint64_t>() - rolls;
      EXPECT_GE(draws, 1u);
      const std::string log = state["log"].get<std::string>();
      // A value of 4 that moved the counter by three must end the log with "V0,4,3".
      const std::string entry = "V0," + std::to_string(value) + "," + std::to_string(draws);
      // Stops the test before the substr below, whose start would wrap round to a huge number if
      // the log were shorter than the entry.
      ASSERT_GE(log.size(), entry.size());
      EXPECT_EQ(log.substr(log.size() - entry.size()), entry) << log;
    }
  }
}

TEST(MatchEvenOdd, UsesThatAreRefusedChangeNothing) {
  struct Case {
    const char* name;
    std::function<Match()> arrange;
    const char* user;
  };
  const Case cases[] = {
      {"outside one's turn", [] { return WithPowerUp({"a", "b"}); }, "b"},
      {"after the roll", [] {
         // The even/odd settings are passed again because Arranged otherwise restores the match
         // with the plain ones. A six with all pawns in the yard leaves a to choose, so the roll
         // is over but the turn is not.
         Match m = Arranged(WithPowerUp({"a"}), At(4), TurnOf(0, 6, {{-1, -1, -1, -1}, {-1, -1, -1, -1}}), EvenOddSettings());
         m.Roll("a", At(4));
         EXPECT_EQ(m.phase(), MatchPhase::Choosing);
         return m;
       }, "a"},
      {"without uses", [] { return WithPowerUp({}); }, "a"},
      {"a second time in a turn", [] {
         Match m = WithPowerUp({"a"});
         // Two of the three uses remain after this, so the refusal comes from the limit of one use
         // a turn and not from an empty count.
         m.SetEvenOdd("a", "ODD", At(3.5));
         return m;
       }, "a"},
  };
  for (const Case& c : cases) {
    Match match = c.arrange();
    const int uses = UsesOf(match, c.user);
    const int value = match.dice_value();
    const std::string before = match.Snapshot(At(4)).dump();
    const MatchOutput out = match.SetEvenOdd(c.user, "EVEN", At(4));
    const auto flash = Events(out, EventCode::FLASH_MESSAGE);
    ASSERT_EQ(flash.size(), 1u) << c.name;
    EXPECT_EQ(flash[0].to, c.user) << c.name;
    EXPECT_FALSE(Has(out, EventCode::SET_PLAYER_TURN)) << c.name;
    EXPECT_EQ(out.journal, JournalStep::None) << c.name;
    EXPECT_EQ(match.dice_value(), value) << c.name;
    EXPECT_EQ(UsesOf(match, c.user), uses) << c.name;
    EXPECT_EQ(match.Snapshot(At(4)).dump(), before) << c.name;
  }
  // Clearing the toggles asks for nothing and is not answered.
  Match match = WithPowerUp({"a"});
  // ALL is neither parity: it costs no use, so the count stays at 3.
  EXPECT_TRUE(match.SetEvenOdd("a", "ALL", At(4)).events.empty());
  EXPECT_EQ(UsesOf(match, "a"), 3);
}

TEST(MatchEvenOdd, UsesSurviveARestartAndAReturn) {
  Match match = WithPowerUp({"a"});
  match.SetEvenOdd("a", "EVEN", At(3.5));
  // Restoring takes both the record made at the start and the current state. The snapshot and the
  // restore share the moment 3.6 s, so the turn's remaining time is carried over exactly.
  auto restored = Match::Restore(match.StartRecord(), match.Snapshot(At(3.6)), EvenOddSettings(), At(3.6));
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(UsesOf(*restored, "a"), 2);
  EXPECT_EQ(restored->dice_value(), match.dice_value());
  EXPECT_EQ(One(restored->SetEvenOdd("a", "ODD", At(3.7)), EventCode::FLASH_MESSAGE).to, "a")
      << "the turn's use is remembered too";
  const MatchOutput back = restored->Focus("a", At(3.8));
  const json seats = One(back, EventCode::SET_PLAYER_DATA).data;
  EXPECT_EQ(seats[0]["EOCount"], 2);
  EXPECT_EQ(seats[0]["IsCanBuyEO"], true);
}

TEST(MatchAutoRoll, AnAutoRollingPlayerIsRolledForAtOnceBotsWait) {
  Match match = Running(Terms(2));
  const MatchOutput switched = match.Wake(At(3.2));
  EXPECT_FALSE(Has(switched, EventCode::ON_DICE_ROLL_RESPONSE));
  match.SetAutoRoll("a", true, At(3.5));
  // This wake is at the very moment of the switch, so the auto-roll delay of 1 s does not hold the
  // roll back.
  EXPECT_TRUE(Has(match.Wake(At(3.5)), EventCode::ON_DICE_ROLL_RESPONSE)) << "switched on in the turn: rolled now";

  // A turn that starts for an auto-rolling player is rolled in the same answer.
  Match next = Arranged(Running(Terms(2)), At(4), [](json& state) {
    state["seats"][1]["auto_roll"] = true;
    // A walk whose deadline is already reached, with a's roll done: the wake at the same moment
    // ends a's turn and starts b's.
    state["phase"] = "walking";
    state["deadline_in"] = 0.0;
    state["turn_pos"] = 0;
    state["rolled"] = true;
  });
  const MatchOutput turn = next.Wake(At(4));
  ASSERT_TRUE(Has(turn, EventCode::SET_PLAYER_TURN));
  EXPECT_EQ(One(turn, EventCode::SET_PLAYER_TURN).data["UserId"], "b");
  EXPECT_EQ(One(turn, EventCode::ON_DICE_ROLL_RESPONSE).data["UserId"], "b");
}

}  // namespace
}  // namespace ludo::server::testing
