// Whole games on the phone through the real table controllers on the manual clock, from the
// start-up sequence to the result dialog, checking the hand-offs between the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TableHarness.h"

namespace ludo::table::testing {
namespace {

// In seconds. The recorded times are sums of fractional steps, so they are compared within a tenth
// of a millisecond and not for equality.
constexpr double kTolerance = 1e-4;
using Kind = TableEvent::Kind;

std::vector<double> TimesOf(const std::vector<Stamped>& sounds, AUDIO cue) {
  std::vector<double> times;
  for (const auto& s : sounds)
    if (s.cue == cue) times.push_back(s.time);
  return times;
}

// The first sound of `cue` at or after `from`.
std::optional<double> NextSound(const std::vector<Stamped>& sounds, AUDIO cue, double from) {
  // Stops at the first match, so it relies on the sounds being recorded in order of time. The
  // tolerance keeps a sound made at the very moment of `from` from being missed; without a match
  // the result is empty.
  for (const auto& s : sounds)
    if (s.cue == cue && s.time >= from - kTolerance) return s.time;
  return std::nullopt;
}

// One game is played for the whole suite and the tests only read what it recorded. A test that
// advanced or pressed anything would change the record for the ones after it.
class FourPlayerGameAgainstTheComputer : public ::testing::Test {
 protected:
  // The outcome is kept and not asserted here; the test of the result dialog reports a game that
  // did not finish.
  static void SetUpTestSuite() {
    harness_ = std::make_unique<TableHarness>(ComputerGame(4, 20261223));
    finished_ = harness_->PlayToResult();
  }
  // Releases the harness at the end of the suite and does not leave it to the destruction of
  // statics at program exit.
  static void TearDownTestSuite() { harness_.reset(); }

  static std::unique_ptr<TableHarness> harness_;
  static bool finished_;
};
std::unique_ptr<TableHarness> FourPlayerGameAgainstTheComputer::harness_;
bool FourPlayerGameAgainstTheComputer::finished_ = false;

TEST_F(FourPlayerGameAgainstTheComputer, ReachesTheResultDialogWithEveryRank) {
  ASSERT_TRUE(finished_);
  const auto& items = harness_->Presentation().Result().Items();
  ASSERT_EQ(items.size(), 4u);
  std::vector<std::string> ranks;
  for (const auto& row : items) ranks.push_back(row.txtRank->Value());
  EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(harness_->Presentation().Result().TextResultMsg().Value(), "Better luck next time!");
  EXPECT_FALSE(harness_->Presentation().Result().BtnShare().ActiveSelf());
  // The same limit is run out on the clock in ReturnsToTheLobbyByItselfAfterFortySeconds.
  EXPECT_EQ(harness_->Presentation().Result().AutoCloseLimit(), 40);
  // Three players finished; every pawn of theirs stands in the win box.
  int finishedSeats = 0;
  for (LPlayerController* seat : harness_->Controller().GetPlayers()) {
    if (seat->State() != records::PlayerState::WIN) continue;
    ++finishedSeats;
    for (Pawn* pawn : seat->Pawns()) EXPECT_EQ(pawn->Position(), 56);
  }
  // The fourth seat gets its rank without bringing its pawns home, since the game ends when only
  // one player is left.
  EXPECT_EQ(finishedSeats, 3);
}

TEST_F(FourPlayerGameAgainstTheComputer, StartsAfterTheStartUpSequence) {
  const auto& sounds = harness_->sounds;
  const auto beep = TimesOf(sounds, AUDIO::GAME_START_BEEP);
  ASSERT_EQ(beep.size(), 1u);
  EXPECT_NEAR(beep[0], 0.2, kTolerance);
  const auto& events = harness_->events;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().event.kind, Kind::TurnShown);
  EXPECT_EQ(events.front().event.Pos, 0) << "the local user starts";
  // The beep comes at 0.2 seconds and the first turn 3.5 seconds after it, so at 3.7.
  EXPECT_NEAR(events.front().time, 0.2 + 3.5, kTolerance);
}

TEST_F(FourPlayerGameAgainstTheComputer, ComputerSeatsRollHalfASecondAfterTheirTurn) {
  const auto& events = harness_->events;
  int checked = 0;
  for (const auto& e : events) {
    if (e.event.kind != Kind::TurnShown || e.event.Pos == 0) continue;
    auto roll = NextSound(harness_->sounds, AUDIO::DICE_ROLL, e.time);
    ASSERT_TRUE(roll);
    EXPECT_NEAR(*roll - e.time, 0.5, kTolerance);
    ++checked;
  }
  // A loop that matched no event would pass without checking anything; this makes sure that enough
  // turns were timed.
  EXPECT_GT(checked, 50);
}

TEST_F(FourPlayerGameAgainstTheComputer, WalksTakeAStepTimeForEveryCell) {
  const auto& events = harness_->events;
  const auto& sounds = harness_->sounds;
  int walks = 0;
  // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
  // list.
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    if (events[i].event.kind != Kind::MoveStarted) continue;
    const auto& done = events[i + 1];
    // Nothing may be recorded between the start of a walk and its end, which is why the next entry
    // can be taken as its arrival.
    ASSERT_EQ(done.event.kind, Kind::MoveDone);
    std::vector<double> hops;  // arrival of every step on the ring or home column
    bool opened = false;
    for (const auto& sound : sounds) {
      // Keeps the sounds of this walk only. Both ends are widened by the tolerance, because the
      // last step sounds at the same moment as the arrival.
      if (sound.time < events[i].time - kTolerance || sound.time > done.time + kTolerance) continue;
      if (sound.cue == AUDIO::MOVE_PAWN) hops.push_back(sound.time);
      if (sound.cue == AUDIO::OPEN_PAWN) opened = true;
    }
    // A pawn leaving the yard steps once onto its start cell, whatever the value.
    const int steps = opened ? 1 : events[i].event.value;
    if (!opened) {
      ASSERT_EQ(static_cast<int>(hops.size()), steps) << "walk " << walks;
      // For a value of 3 starting at time t the steps sound at t + 0.35, t + 0.70 and t + 1.05,
      // and the arrival is recorded at t + 1.05 as well.
      for (size_t h = 1; h < hops.size(); ++h) EXPECT_NEAR(hops[h] - hops[h - 1], 0.35, kTolerance) << "walk " << walks;
      EXPECT_NEAR(done.time, hops.back(), kTolerance) << "arrival with the last step";
    }
    // The first step begins at the choice, so the whole walk takes exactly its steps' time.
    EXPECT_NEAR(done.time - events[i].time, 0.35 * steps, kTolerance) << "walk " << walks;
    ++walks;
  }
  EXPECT_GT(walks, 50);
}

TEST_F(FourPlayerGameAgainstTheComputer, NextTurnWaitsForTheMoveTheCaptureOrTheRoll) {
  const auto& events = harness_->events;
  std::map<std::string, int> seen;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    const auto& e = events[i];
    if (e.event.kind != Kind::MoveDone && e.event.kind != Kind::NoMove) continue;
    const auto& next = events[i + 1];
    // After the last move no turn follows, so there is no wait to measure.
    if (next.event.kind == Kind::GameOver) continue;
    ASSERT_EQ(next.event.kind, Kind::TurnShown);
    // A plain arrival is followed by the next turn after 0.1 seconds. A capture takes 0.3, and a
    // roll that moves nothing 0.5; the number of captured pawns is read only for a finished move.
    double want = 0.1;
    std::string what = "move";
    if (e.event.kind == Kind::NoMove) {
      want = 0.5, what = "no move";
    } else if (e.event.captured > 0) {
      want = 0.3, what = "capture";
    }
    EXPECT_NEAR(next.time - e.time, want, kTolerance) << what << " at " << e.time;
    // Counted by kind, so that the checks after the loop can show that each of the three waits
    // really occurred in this game.
    ++seen[what];
  }
  EXPECT_GT(seen["move"], 0);
  EXPECT_GT(seen["capture"], 0) << "the seed should give at least one capture";
  EXPECT_GT(seen["no move"], 0);
}

// A pawn that may be moved shows it in the yard as on the path: its halo breathes (size and
// brightness) and the pawn bobs over its place; once the choice is made all of it stops.
TEST(MovablePawnCue, ShowsInTheYardAndOnThePath) {
  // Needs a game stopped in the middle of a choice, so it cannot use the finished one shared by
  // the suite above.
  TableHarness harness(ComputerGame(4, 20261223));
  // Finds the first movable pawn of the local user, in the yard (position -1) or outside it. The
  // double comparison serves both questions: for a pawn at 5 and inYard false, both sides are
  // false and the pawn matches.
  auto offered = [&](bool inYard) -> Pawn* {
    LPlayerController* me = harness.Controller().GetMePlayer();
    if (me == nullptr) return nullptr;  // the seats are filled as the game starts
    for (Pawn* pawn : me->Pawns())
      if (pawn->IsEnable() && (pawn->Position() == -1) == inYard) return pawn;
    return nullptr;
  };
  ASSERT_TRUE(harness.Run().RunUntil(
      [&] {
        // Looked for before PlayHumans() acts, so the run stops while the choice is still open.
        if (offered(true) && offered(false)) return true;
        harness.PlayHumans();
        return false;
      },
      2000, true))
      << "the game offers a choice between a pawn in the yard and one on the path";
  // Both lookups succeeded when the run above stopped and no frame has passed since, so neither
  // pointer is null.
  Pawn& yard = *offered(true);
  Pawn& path = *offered(false);
  for (Pawn* pawn : {&yard, &path}) {
    SCOPED_TRACE(pawn->Position());
    EXPECT_TRUE(pawn->IsCueShown());
    const engine::Node& halo = *pawn->Node().Find("ImgActiveRing");
    const engine::Node& icon = *pawn->Node().Find("ImgPawnIcon");
    EXPECT_TRUE(halo.ActiveSelf());
    const engine::Vec2 rest{0, 0};
    // Each start value lies at the far end of its range, so the first frame sampled replaces it.
    float smallest = 10, largest = 0, dimmest = 1, brightest = 0, highest = 0;
    harness.Run().Frames(1);
    for (int f = 0; f < 60; ++f) {
      harness.Run().Frames(1);
      smallest = std::min(smallest, halo.Scale().x), largest = std::max(largest, halo.Scale().x);
      dimmest = std::min(dimmest, halo.Opacity()), brightest = std::max(brightest, halo.Opacity());
      // Up is towards smaller y, so an icon at y = -8 counts as 8 above its resting place.
      highest = std::max(highest, rest.y - icon.AnchoredPosition().y);
    }
    EXPECT_GT(largest - smallest, 0.15f) << "the halo breathes";
    EXPECT_GT(brightest - dimmest, 0.2f) << "and brightens";
    EXPECT_GT(highest, 6.0f) << "the pawn bobs, in the yard too";
  }
  EXPECT_FLOAT_EQ(yard.Node().Scale().x, 1.0f) << "a pawn in the yard still never pulses";
  // Only the pawn on the path is pressed, yet the one left in the yard has to lose its cue as
  // well.
  path.Node().Press();  // the choice
  harness.Run().Frames(2);
  for (Pawn* pawn : {&yard, &path}) {
    EXPECT_FALSE(pawn->IsCueShown());
    EXPECT_FALSE(pawn->Node().Find("ImgActiveRing")->ActiveSelf());
    EXPECT_FLOAT_EQ(pawn->Node().Find("ImgPawnIcon")->AnchoredPosition().y, 0.0f) << "back at rest";
  }
}

struct GameCase {
  const char* name;
  LocalGameInput input;
  // The number of rows expected in the result, which is also the rank of the last one.
  int seats;
};

class GamesOnThePhone : public ::testing::TestWithParam<GameCase> {};

TEST_P(GamesOnThePhone, PlayToTheResultAndBackToTheLobby) {
  const GameCase& c = GetParam();
  TableHarness harness(c.input);
  ASSERT_TRUE(harness.PlayToResult());
  const auto& items = harness.Presentation().Result().Items();
  ASSERT_EQ(static_cast<int>(items.size()), c.seats);
  EXPECT_EQ(items.front().txtRank->Value(), "1");
  EXPECT_EQ(items.back().txtRank->Value(), std::to_string(c.seats)) << "the player left over ranks last";
  for (const auto& row : items) EXPECT_EQ(row.txtWinAmount->Value(), "") << "no amounts on the phone";
  // The line follows the place of the player at the phone; pass-and-play names the winner.
  const auto& result = harness.Presentation().Result();
  if (c.input.table.gameType == records::GameType::LOCAL) {
    EXPECT_EQ(result.TextResultMsg().Value(), items.front().txtName->Value() + " wins!");
    EXPECT_EQ(result.ShownBanner(), &result.Banner(ingame::ResultBanner::Victory));
  } else {
    const bool won = items.front().txtName->Value() == "You";
    EXPECT_EQ(result.TextResultMsg().Value(), won ? "Congratulations, you won!" : "Better luck next time!");
    // Compares addresses: the banner on show must be the very object the dialog holds for this
    // outcome, not one that looks the same.
    EXPECT_EQ(result.ShownBanner(),
              &result.Banner(won ? ingame::ResultBanner::Victory : ingame::ResultBanner::YouLose));
  }
  harness.Presentation().Result().BtnBackToLobby().Press();
  EXPECT_EQ(harness.lobbyLoads, 1);
}

TEST_P(GamesOnThePhone, ReturnsToTheLobbyByItselfAfterFortySeconds) {
  const GameCase& c = GetParam();
  TableHarness harness(c.input);
  ASSERT_TRUE(harness.PlayToResult());
  // 39.5 and then 0.6 seconds make 40.1, so the two checks stand on either side of the
  // forty-second limit. No button is pressed, so the dialog has to leave by itself.
  harness.Run().RunFor(39.5, true);
  EXPECT_EQ(harness.lobbyLoads, 0);
  harness.Run().RunFor(0.6, true);
  EXPECT_EQ(harness.lobbyLoads, 1);
}

// The last argument turns each case's name into the test's name, so the names must differ and hold
// only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Table, GamesOnThePhone,
                         ::testing::Values(GameCase{"TwoAgainstComputer", ComputerGame(2, 7), 2},
                                           GameCase{"PassAndPlayTwo", PassAndPlay(2, 11), 2},
                                           GameCase{"PassAndPlayFour", PassAndPlay(4, 13), 4}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace ludo::table::testing
