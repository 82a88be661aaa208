// The referee's journal on a real store: fees all or nothing, a prize paid once however often the
// result is repeated, refunds once and back to the pots that paid, results for the leaderboard
// and the won-games list, and the unfinished matches found again after the store is reopened.
#include "MatchSupport.h"

#include "TempDir.h"
#include "WalletSupport.h"
#include "server/services/ContentStore.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using server::Pot;

class MatchJournalTest : public ::testing::Test {
 protected:
  std::int64_t Count(const std::string& sql, const std::vector<server::SqlValue>& params = {}) {
    auto rows = rig_->Reader()->Query(sql, params);
    EXPECT_TRUE(rows.ok()) << (rows ? "" : rows.error().message);
    return rows && !rows->empty() ? rows->front().Int(0) : -1;
  }
  std::string Mismatches() { return LedgerMismatches(*rig_->Reader()); }
  static server::MatchFinish Result(const std::string& hand, std::vector<server::MatchRank> ranks) {
    return {hand, std::move(ranks), json::array({{{"roll", 6}, {"pos", 0}}, {{"move", 1}, {"to", 7}}})};
  }

  TempDir dir_;
  std::unique_ptr<JournalRig> rig_ = std::make_unique<JournalRig>(dir_.path() / "ludo-server.db");
};

TEST_F(MatchJournalTest, FeesAreTakenFromEverySeatOrFromNone) {
  // alice can pay only with all three pots; carol and dave are one paisa short; bots pay nothing.
  rig_->Give("alice", Pot::Deposit, 500);
  rig_->Give("alice", Pot::Bonus, 300);
  rig_->Give("alice", Pot::Winnings, 400);
  rig_->Give("bob", Pot::Deposit, 5000);
  rig_->Give("carol", Pot::Winnings, 999);
  rig_->Give("dave", Pot::Bonus, 999);
  const auto ledger_before = Count("SELECT COUNT(*) FROM ledger");

  auto refused = rig_->Start(Match("H1", {"alice", "bob", "carol", "dave"}, 1000, 3600));
  EXPECT_FALSE(refused.first);
  EXPECT_EQ(refused.second, (std::vector<std::string>{"carol", "dave"}));
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{500, 400, 300}));
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{5000, 0, 0}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger"), ledger_before);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM matches"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM match_seats"), 0);

  // With dave replaced by a bot and carol topped up, everyone pays: deposit first, then the bonus,
  // the withdrawable winnings last.
  rig_->Give("carol", Pot::Deposit, 1);
  auto started = rig_->Start(Match("H1", {"alice", "bob", "carol", "bot:x1"}, 1000, 3600));
  EXPECT_TRUE(started.first);
  EXPECT_TRUE(started.second.empty());
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{0, 200, 0}));
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{4000, 0, 0}));
  EXPECT_EQ(rig_->PotsOf("carol"), (Pots{0, 0, 0}));
  EXPECT_EQ(rig_->PotsOf("bot:x1"), (Pots{}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE title = 'Game fee H1'"), 6);  // alice 3, bob 1, carol 2
  EXPECT_EQ(Count("SELECT COUNT(*) FROM wallets WHERE user_id = 'bot:x1'"), 0);

  // The same start again (a repeated message) takes nothing; the same hand with other seats is refused.
  EXPECT_TRUE(rig_->Start(Match("H1", {"alice", "bob", "carol", "bot:x1"}, 1000, 3600)).first);
  EXPECT_FALSE(rig_->Start(Match("H1", {"alice", "bob"}, 1000, 3600)).first);
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{4000, 0, 0}));
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(MatchJournalTest, UnusableStartsAreRefusedWithNothingTaken) {
  rig_->Give("alice", Pot::Deposit, 10000);
  rig_->Give("bob", Pot::Deposit, 10000);
  struct Case {
    const char* what;
    server::MatchStart start;
  };
  auto with = [](auto change) {
    auto m = Match("H9", {"alice", "bob"}, 1000, 1800);
    change(m);
    return m;
  };
  const Case cases[] = {
      {"a person in a bot's seat plays for free", with([](auto& m) { m.seats[1].is_bot = true; })},
      {"a bot id in a person's seat", with([](auto& m) { m.seats[1].user_id = "bot:bob"; })},
      {"one user in two seats", with([](auto& m) { m.seats[1].user_id = "alice"; })},
      {"two seats at one position", with([](auto& m) { m.seats[1].pos = 0; })},
      {"more seats than the table has", with([](auto& m) { m.max_player = 1; })},
      {"a negative fee", with([](auto& m) { m.fee_paise = -1000; })},
      {"no hand id", with([](auto& m) { m.hand_id.clear(); })},
  };
  for (const auto& c : cases) EXPECT_FALSE(rig_->Start(c.start).first) << c.what;
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{10000, 0, 0}));
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{10000, 0, 0}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM matches"), 0);
}

TEST_F(MatchJournalTest, APrizeIsPaidOnceIntoTheWinningsWithTheResultsOfEveryPlayer) {
  rig_->Give("alice", Pot::Deposit, 1000);
  rig_->Give("bob", Pot::Deposit, 1000);
  ASSERT_TRUE(rig_->Start(Match("H2", {"alice", "bob"}, 1000, 1800)).first);
  const auto finish = Result("H2", {{"alice", 0, 1, 1800}, {"bob", 2, 2, 0}});
  EXPECT_TRUE(rig_->Finish(finish));
  EXPECT_TRUE(rig_->Finish(finish));  // repeated: answered, not paid again
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{0, 1800, 0}));
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{0, 0, 0}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE title = 'Game prize H2'"), 1);

  // A finished match has nothing to refund, and its state no longer changes.
  EXPECT_FALSE(rig_->Refund("H2"));
  EXPECT_FALSE(rig_->Save("H2", {{"turn", 9}}));
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{0, 0, 0}));

  // One result per player, as the leaderboard and the won-games list read them.
  auto db = rig_->Reader();
  server::ContentStore content(*db);
  auto alice_wins = content.Wins("alice", "TWO_PLAYER", 10);
  ASSERT_TRUE(alice_wins.ok());
  ASSERT_EQ(alice_wins->size(), 1u);
  EXPECT_EQ((*alice_wins)[0].bet_paise, 1000);
  EXPECT_EQ((*alice_wins)[0].win_paise, 1800);
  EXPECT_TRUE(content.Wins("bob", "TWO_PLAYER", 10)->empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM game_results WHERE room_id = 'R-H2'"), 2);
  EXPECT_EQ(Count("SELECT points FROM game_results WHERE user_id = 'alice'"), 1);
  EXPECT_EQ(Count("SELECT points FROM game_results WHERE user_id = 'bob'"), 0);
  // The match keeps its seats' ranks and the log of every roll and move.
  auto stored = db->Query("SELECT status, log, ranks FROM matches WHERE hand_id = 'H2'");
  ASSERT_TRUE(stored.ok() && stored->size() == 1);
  EXPECT_EQ(stored->front().Text(0), "finished");
  EXPECT_EQ(json::parse(stored->front().Text(1)), finish.log);
  EXPECT_EQ(json::parse(stored->front().Text(2))[0]["Rank"], 1);
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(MatchJournalTest, AResultThatDoesNotFitTheMatchPaysNothing) {
  for (const char* user : {"alice", "bob", "carol"}) rig_->Give(user, Pot::Deposit, 1000);
  ASSERT_TRUE(rig_->Start(Match("H3", {"alice", "bob", "carol", "bot:b"}, 1000, 3600)).first);
  struct Case {
    const char* what;
    std::vector<server::MatchRank> ranks;
  };
  const Case cases[] = {
      {"more than the prize", {{"alice", 0, 1, 3600}, {"bob", 1, 2, 1}}},
      {"a user who has no seat", {{"mallory", 0, 1, 3600}}},
      {"a seat at the wrong position", {{"alice", 2, 1, 3600}}},
      {"a seat ranked twice", {{"alice", 0, 1, 100}, {"alice", 0, 2, 100}}},
      {"a negative prize", {{"alice", 0, 1, 3700}, {"bob", 1, 2, -100}}},
  };
  for (const auto& c : cases) EXPECT_FALSE(rig_->Finish(Result("H3", c.ranks))) << c.what;
  EXPECT_FALSE(rig_->Finish(Result("unknown-hand", {{"alice", 0, 1, 100}})));
  for (const char* user : {"alice", "bob", "carol"}) EXPECT_EQ(rig_->PotsOf(user), (Pots{})) << user;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM game_results"), 0);

  // A bot that wins keeps nothing: the prize stays with the house; the people still get results.
  EXPECT_TRUE(rig_->Finish(Result("H3", {{"bot:b", 3, 1, 3600}, {"carol", 2, 2, 0}, {"alice", 0, 3, 0}, {"bob", 1, 4, 0}})));
  for (const char* user : {"alice", "bob", "carol"}) EXPECT_EQ(rig_->PotsOf(user), (Pots{})) << user;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE title = 'Game prize H3'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM game_results WHERE win_type = 'FOUR_PLAYER'"), 3);
  EXPECT_EQ(Count("SELECT points FROM game_results WHERE user_id = 'carol'"), 2);
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(MatchJournalTest, ARefundGivesEachPotItsPartBackOnce) {
  rig_->Give("alice", Pot::Deposit, 300);
  rig_->Give("alice", Pot::Bonus, 200);
  rig_->Give("alice", Pot::Winnings, 700);
  rig_->Give("bob", Pot::Winnings, 1000);
  ASSERT_TRUE(rig_->Start(Match("H4", {"alice", "bob"}, 1000, 1800)).first);
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{0, 200, 0}));
  EXPECT_TRUE(rig_->Refund("H4"));
  EXPECT_TRUE(rig_->Refund("H4"));  // again: nothing more
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{300, 700, 200}));
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{0, 1000, 0}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE title = 'Game fee refund H4'"), 4);
  // Refunded is closed: no result, no state, no second start of the same hand.
  EXPECT_FALSE(rig_->Finish(Result("H4", {{"alice", 0, 1, 1800}})));
  EXPECT_FALSE(rig_->Save("H4", {{"turn", 1}}));
  EXPECT_FALSE(rig_->Start(Match("H4", {"alice", "bob"}, 1000, 1800)).first);
  EXPECT_FALSE(rig_->Refund("unknown-hand"));
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{300, 700, 200}));
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(MatchJournalTest, APowerUpIsPaidFromThePotsInTheFeesOrderWithItsState) {
  rig_->Give("alice", Pot::Deposit, 1000);
  rig_->Give("alice", Pot::Bonus, 300);
  rig_->Give("alice", Pot::Winnings, 2000);
  rig_->Give("bob", Pot::Deposit, 1500);
  ASSERT_TRUE(rig_->Start(Match("H8", {"alice", "bob"}, 1000, 1800)).first);
  ASSERT_EQ(rig_->PotsOf("alice"), (Pots{0, 2000, 300}));
  const auto ledger_before = Count("SELECT COUNT(*) FROM ledger");

  // 12 coins: the bonus first (the deposit is empty), then the winnings.
  const auto bought = rig_->BuyPowerUp({"H8", "alice", 1200, 5}, {{"uses", 5}});
  EXPECT_EQ(bought.status, server::PurchaseOutcome::Status::Bought);
  EXPECT_EQ(bought.coins_after, 11) << "1100 paise left in all";
  EXPECT_EQ(rig_->PotsOf("alice"), (Pots{0, 1100, 0}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE title = 'Even-odd power-up H8' AND user_id = 'alice'"), 2);
  EXPECT_EQ(Count("SELECT -SUM(amount) FROM ledger WHERE title = 'Even-odd power-up H8'"), 1200);
  auto unfinished = rig_->journal().Unfinished();
  ASSERT_EQ(unfinished.size(), 1u);
  EXPECT_EQ(unfinished[0].state, json({{"uses", 5}})) << "the uses are stored with the payment";

  // Refused: nothing is taken and the stored state stays.
  struct Case {
    const char* what;
    server::PowerUpPurchase purchase;
    server::PurchaseOutcome::Status status;
  };
  const Case cases[] = {
      {"not enough coins", {"H8", "bob", 1000, 5}, server::PurchaseOutcome::Status::Short},
      {"no seat at the hand", {"H8", "carol", 100, 5}, server::PurchaseOutcome::Status::Refused},
      {"a bot", {"H8", "bot:x", 100, 5}, server::PurchaseOutcome::Status::Refused},
      {"an unknown hand", {"H0", "alice", 100, 5}, server::PurchaseOutcome::Status::Refused},
      {"nothing to pay", {"H8", "alice", 0, 5}, server::PurchaseOutcome::Status::Refused},
  };
  rig_->Give("carol", Pot::Deposit, 5000);
  const auto ledger_mid = Count("SELECT COUNT(*) FROM ledger");
  for (const Case& c : cases) {
    EXPECT_EQ(rig_->BuyPowerUp(c.purchase, {{"uses", 99}}).status, c.status) << c.what;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger"), ledger_mid);
  EXPECT_EQ(rig_->PotsOf("bob"), (Pots{500, 0, 0}));
  EXPECT_EQ(rig_->journal().Unfinished()[0].state, json({{"uses", 5}}));

  // Once the hand is over nothing more is sold.
  EXPECT_TRUE(rig_->Finish(Result("H8", {{"alice", 0, 1, 1800}, {"bob", 2, 2, 0}})));
  EXPECT_EQ(rig_->BuyPowerUp({"H8", "alice", 100, 5}, {}).status, server::PurchaseOutcome::Status::Refused);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger"), ledger_mid + 1) << "only the prize";
  EXPECT_GT(ledger_mid, ledger_before);
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(MatchJournalTest, ARunningMatchsLogIsStoredInPiecesAndPutTogetherAgain) {
  rig_->Give("alice", Pot::Deposit, 5000);
  ASSERT_TRUE(rig_->Start(Match("H9", {"alice", "bot:c1"}, 1000, 1800)).first);
  EXPECT_TRUE(rig_->Save("H9", {{"turn", 1}}, 0, "T0,6"));
  EXPECT_TRUE(rig_->Save("H9", {{"turn", 1}}, 4, " M0,1,-1,0"));
  EXPECT_TRUE(rig_->Save("H9", {{"turn", 2}}));  // nothing new in the log
  // A save that failed is sent again from its place, with what came after it.
  EXPECT_TRUE(rig_->Save("H9", {{"turn", 2}}, 4, " M0,1,-1,0 T2,3"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM match_log WHERE hand_id = 'H9'"), 2);

  rig_.reset();  // the server stops
  rig_ = std::make_unique<JournalRig>(dir_.path() / "ludo-server.db");
  auto unfinished = rig_->journal().Unfinished();
  ASSERT_EQ(unfinished.size(), 1u);
  EXPECT_EQ(unfinished[0].state, json({{"turn", 2}, {"log", "T0,6 M0,1,-1,0 T2,3"}}));

  // The finished match keeps its whole log in its result; the pieces go.
  EXPECT_TRUE(rig_->Finish(Result("H9", {{"alice", 0, 1, 1800}, {"bot:c1", 2, 2, 0}})));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM match_log WHERE hand_id = 'H9'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM matches WHERE hand_id = 'H9' AND log IS NOT NULL"), 1);
}

TEST_F(MatchJournalTest, UnfinishedMatchesAreFoundAfterTheStoreIsReopened) {
  rig_->Give("alice", Pot::Deposit, 5000);
  rig_->Give("bob", Pot::Deposit, 5000);
  rig_->SetRoom({"LudoPlugin", false, 90, 300, "alice"});
  auto running = Match("H5", {"alice", "bot:c1"}, 1000, 900);
  running.game_type = "PRIVATE";
  running.room_name = "4821630975";
  ASSERT_TRUE(rig_->Start(running).first);
  ASSERT_TRUE(rig_->Start(Match("H6", {"alice", "bob"}, 1000, 1800)).first);
  ASSERT_TRUE(rig_->Start(Match("H7", {"bob", "alice"}, 1000, 1800)).first);
  EXPECT_TRUE(rig_->Save("H5", {{"turn", 1}}));
  EXPECT_TRUE(rig_->Save("H5", {{"holder", std::string("not UTF-8: \xff")}}));  // stored, not thrown
  EXPECT_TRUE(rig_->Save("H5", {{"turn", 2}, {"pawns", {0, 5, 0, 0}}}));  // only the latest is kept
  EXPECT_TRUE(rig_->Finish(Result("H6", {{"alice", 0, 1, 1800}, {"bob", 2, 2, 0}})));
  EXPECT_TRUE(rig_->Refund("H7"));
  EXPECT_FALSE(rig_->Save("unknown-hand", {{"turn", 1}}));

  rig_.reset();  // the server stops
  rig_ = std::make_unique<JournalRig>(dir_.path() / "ludo-server.db");
  auto unfinished = rig_->journal().UnfinishedWithRooms();
  ASSERT_EQ(unfinished.size(), 1u);
  const auto& u = unfinished[0];
  EXPECT_EQ(u.match.start.hand_id, "H5");
  EXPECT_EQ(u.match.start.lobby_id, "L-H5");
  EXPECT_EQ(u.match.start.room_id, "R-H5");
  EXPECT_EQ(u.match.start.room_name, "4821630975");
  EXPECT_EQ(u.match.start.game_type, "PRIVATE");
  EXPECT_EQ(u.match.start.fee_paise, 1000);
  EXPECT_EQ(u.match.start.dice_seed, "00ffH5");
  ASSERT_EQ(u.match.start.seats.size(), 2u);
  EXPECT_EQ(u.match.start.seats[0].user_id, "alice");
  EXPECT_FALSE(u.match.start.seats[0].is_bot);
  EXPECT_EQ(u.match.start.seats[1].user_id, "bot:c1");
  EXPECT_EQ(u.match.start.seats[1].pos, 2);
  EXPECT_EQ(u.match.start.seats[1].name, "Computer 1");
  EXPECT_TRUE(u.match.start.seats[1].is_bot);
  EXPECT_EQ(u.match.state, json({{"turn", 2}, {"pawns", {0, 5, 0, 0}}}));
  EXPECT_FALSE(u.room.is_public);
  EXPECT_EQ(u.room.player_ttl, 90);
  EXPECT_EQ(u.room.empty_room_ttl, 300);
  EXPECT_EQ(u.room.creator, "alice");
  ASSERT_EQ(rig_->journal().Unfinished().size(), 1u);

  // The seat of the running match is what a returning player is shown.
  auto mine = server::MatchStore(*rig_->Reader()).RunningOf("alice");
  ASSERT_TRUE(mine.ok());
  ASSERT_EQ(mine->size(), 1u);
  EXPECT_EQ((*mine)[0].room_id, "R-H5");
  EXPECT_TRUE(server::MatchStore(*rig_->Reader()).RunningOf("bob")->empty());
  EXPECT_TRUE(server::MatchStore(*rig_->Reader()).RunningOf("bot:c1")->empty());
}

}  // namespace
}  // namespace ludo::testing
