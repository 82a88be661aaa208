// A whole four-seat match on the server's referee: three bots of the game's client stack (one
// with auto-roll) and a server bot. In the middle one client's socket drops and comes back, and
// another returns from the background. After every move each client's board must be the board the
// server stored for that move, and at the end the one the server finished with; the fees and the prize must add up in the journal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

#include "BotFixture.h"
#include "bot/BotPlayer.h"
#include "network/hub/Transport.h"
#include "server/referee/MatchJournal.h"
#include "server/store/Database.h"

namespace ludo::testing {
namespace {

using Board = std::map<int, rules::PawnPositions>;
using ludoctl::bot::BotPlayer;

// Keeps what the referee stores (the start with its fees, the board after every move by the
// number of moves so far, the result with its prizes) and hands every call on to the server's
// own journal, so the money really moves in the ledger. Called on the server's thread.
class RecordingJournal final : public server::MatchJournal {
 public:
  server::MatchJournal* inner = nullptr;  // the server's database journal, set once it runs

  void Start(const server::MatchStart& start, std::function<void(bool, std::vector<std::string>)> done) override {
    {
      std::lock_guard lock(mutex_);
      starts_.push_back(start);
    }
    inner->Start(start, std::move(done));
  }
  void Save(const std::string& hand, server::MatchState state, std::function<void(bool)> done) override {
    {
      std::lock_guard lock(mutex_);
      // Each save brings the part of the log since the one before; the log is one text of
      // entries apart by spaces, and a move's entry starts with "M".
      std::string& log = logs_[hand];
      log.resize(std::min(log.size(), state.log_from));
      log += state.log_added;
      std::size_t moves = 0;
      for (std::size_t at = 0; at < log.size(); at = log.find(' ', at) == std::string::npos ? log.size() : log.find(' ', at) + 1)
        moves += log[at] == 'M';
      Board board;
      const auto stored = nlohmann::json::parse(state.text);
      for (const auto& seat : stored["seats"]) {
        rules::PawnPositions pawns{};
        for (std::size_t i = 0; i < pawns.size(); ++i) pawns[i] = seat["pawns"][i].get<int>();
        board[seat["pos"].get<int>()] = pawns;
      }
      boards_[moves] = board;  // the newest state after that many moves
    }
    inner->Save(hand, std::move(state), std::move(done));
  }
  void BuyPowerUp(const server::PowerUpPurchase& purchase, server::MatchState state,
                  std::function<void(server::PurchaseOutcome)> done) override {
    inner->BuyPowerUp(purchase, std::move(state), std::move(done));
  }
  void Finish(const server::MatchFinish& finish, std::function<void(bool)> done) override {
    {
      std::lock_guard lock(mutex_);
      finishes_.push_back(finish);
    }
    inner->Finish(finish, std::move(done));
  }
  void Refund(const std::string& hand, std::function<void(bool)> done) override { inner->Refund(hand, std::move(done)); }
  std::vector<server::StoredMatch> Unfinished() override { return {}; }

  std::map<std::size_t, Board> boards() {
    std::lock_guard lock(mutex_);
    return boards_;
  }
  std::vector<server::MatchStart> starts() {
    std::lock_guard lock(mutex_);
    return starts_;
  }
  std::vector<server::MatchFinish> finishes() {
    std::lock_guard lock(mutex_);
    return finishes_;
  }

 private:
  std::mutex mutex_;
  std::vector<server::MatchStart> starts_;
  std::map<std::size_t, Board> boards_;
  std::map<std::string, std::string> logs_;  // every hand's log so far
  std::vector<server::MatchFinish> finishes_;
};

// The real socket transport that a test can cut as a dropped network would.
class CuttableTransport final : public network::hub::Transport {
 public:
  CuttableTransport(std::unique_ptr<network::hub::Transport> inner, CuttableTransport** current)
      : inner_(std::move(inner)), current_(current) {
    *current_ = this;
  }
  ~CuttableTransport() override {
    if (*current_ == this) *current_ = nullptr;
  }
  std::string_view Name() const override { return inner_->Name(); }
  bool SupportsKeepAlive() const override { return inner_->SupportsKeepAlive(); }
  void Start(network::hub::TransportRequest request, network::hub::TransportHandlers handlers,
             std::function<void(Result<void>)> opened) override {
    on_lost_ = handlers.on_lost;
    inner_->Start(std::move(request), std::move(handlers), std::move(opened));
  }
  void Send(std::string payload, std::function<void(Result<void>)> done) override {
    inner_->Send(std::move(payload), std::move(done));
  }
  void Stop() override { inner_->Stop(); }
  void Cut() {
    inner_->Stop();
    if (on_lost_) on_lost_("connection reset");
  }

 private:
  std::unique_ptr<network::hub::Transport> inner_;
  CuttableTransport** current_;
  std::function<void(std::string)> on_lost_;
};

// One client at the table: its stack, its bot, and its board after every move it was told of.
struct Seat {
  std::unique_ptr<ludoctl::bot::BotClient> client;
  std::unique_ptr<BotPlayer> bot;
  std::vector<Board> boards;
  std::vector<std::string> mismatches;
  CuttableTransport* socket = nullptr;
};

class FourSeatMatch : public BotFixture {
 protected:
  void Configure(server::ServerOptions& options) override {
    auto& referee = options.settings.referee;
    referee.start_delay = 0;
    referee.auto_roll_delay = 0;
    referee.step_seconds = 0;
    referee.walk_margin = 0.01;
    referee.capture_seconds = 0;
    referee.turn_seconds = 3;  // a player whose socket is down misses a turn or two, not the match
    referee.pawn_seconds = 3;
    referee.bot_wait_seconds = 1;  // the three clients sit down first
    options.match_journal = journal_;
  }

  void AddSeat(const std::string& mobile, bool auto_roll, bool cuttable) {
    auto seat = std::make_unique<Seat>();
    Seat* raw = seat.get();
    ludoctl::bot::BotClient::TransportWrap wrap;
    if (cuttable)
      wrap = [raw](std::unique_ptr<network::hub::Transport> inner) -> std::unique_ptr<network::hub::Transport> {
        return std::make_unique<CuttableTransport>(std::move(inner), &raw->socket);
      };
    seat->client = std::make_unique<ludoctl::bot::BotClient>(loop_, address(), *key_, wrap);
    ASSERT_TRUE(seat->client->Connect(10)) << seat->client->error();
    ludoctl::bot::BotOptions options;
    options.lobby = "ONLINE_CLASSIC";
    options.players = 4;
    options.bet = 10;
    options.auto_roll = auto_roll;
    seat->bot = std::make_unique<BotPlayer>(*seat->client, options,
                                            [raw](const std::string& m) { raw->mismatches.push_back(m); });
    subscriptions_.push_back(seat->bot->Handled.Subscribe([raw](const records::BaseDataModel& event) {
      if (event.Method == "109") raw->boards.push_back(raw->bot->witness().Board());
    }));
    seat->bot->LogIn(mobile, "135790");
    ASSERT_TRUE(loop_.RunUntil([raw] { return raw->bot->Settled(); }, 10));
    ASSERT_EQ(seat->bot->phase(), BotPlayer::Phase::LoggedIn) << seat->bot->failure();
    seats_.push_back(std::move(seat));
  }

  std::shared_ptr<RecordingJournal> journal_ = std::make_shared<RecordingJournal>();
  std::vector<std::unique_ptr<Seat>> seats_;
  std::vector<engine::Subscription> subscriptions_;
};

TEST_F(FourSeatMatch, ThreeClientsAndAServerBotPlayToTheEndThroughADropAndAReturn) {
  StartServer(nullptr);
  journal_->inner = server_.match_journal();
  const std::string mobiles[] = {"9000000001", "9000000002", "9000000003"};
  for (const auto& mobile : mobiles) Register(mobile, "P" + mobile.substr(8), 100);
  AddSeat(mobiles[0], true, false);
  AddSeat(mobiles[1], false, true);  // its socket will drop
  AddSeat(mobiles[2], false, false);  // it will come back from the background
  // One after the other, so they are matched to one table rather than each making a room.
  for (auto& seat : seats_) {
    seat->bot->PlayGame();
    ASSERT_TRUE(loop_.RunUntil([&] { return seat->bot->phase() != BotPlayer::Phase::FindingTable &&
                                             seat->bot->phase() != BotPlayer::Phase::Joining; }, 10));
    ASSERT_EQ(seat->bot->phase(), BotPlayer::Phase::Waiting) << seat->bot->failure();
  }

  Seat& dropped = *seats_[1];
  Seat& returning = *seats_[2];
  bool cut = false, returned = false;
  const bool settled = loop_.RunUntil(
      [&] {
        const std::size_t moves = seats_[0]->boards.size();
        if (!cut && moves >= 20 && dropped.socket) {
          dropped.socket->Cut();
          cut = true;
        }
        if (!returned && moves >= 60) {
          returning.bot->ReturnFromBackground();
          returned = true;
        }
        bool all = true;
        for (auto& seat : seats_) {
          seat->bot->Check(loop_.Now());
          all = all && seat->bot->Settled();
        }
        return all;
      },
      240);
  ASSERT_TRUE(settled) << "the match did not end";
  // Everyone played it to the end, and every move fitted the rule book.
  for (auto& seat : seats_) {
    EXPECT_EQ(seat->bot->phase(), BotPlayer::Phase::Done) << seat->bot->failure();
    EXPECT_TRUE(seat->mismatches.empty()) << ::testing::PrintToString(seat->mismatches);
  }
  ASSERT_TRUE(cut && returned) << "the match ended before the drop and the return";

  // The boards: after every move each client has the board the server stored for it. The hub's
  // reconnection resends what the dropped socket missed, so that client too is told of every move.
  EXPECT_GE(dropped.bot->rejoins(), 1) << "the dropped client never entered the room again";
  const auto server_boards = journal_->boards();
  ASSERT_FALSE(server_boards.empty());
  const std::size_t total_moves = server_boards.rbegin()->first;
  for (std::size_t s = 0; s < seats_.size(); ++s) {
    const auto& boards = seats_[s]->boards;
    ASSERT_EQ(boards.size(), total_moves) << "client " << s;
    for (std::size_t m = 0; m < boards.size(); ++m)
      ASSERT_EQ(boards[m], server_boards.at(m + 1)) << "client " << s << " after move " << m + 1;
    EXPECT_EQ(seats_[s]->bot->witness().Board(), server_boards.rbegin()->second) << "client " << s << " at the end";
  }

  // The money: three fees taken (the server bot pays none); the prize goes to the winner, and
  // stays with the house when a bot wins; every client saw the same hand and its own prize.
  const auto starts = journal_->starts();
  const auto finishes = journal_->finishes();
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(finishes.size(), 1u);
  const auto& start = starts[0];
  EXPECT_EQ(start.fee_paise, 10 * 100);
  EXPECT_EQ(start.prize_paise, 10 * 4 * 90);  // four stakes less the house's tenth
  int humans = 0;
  for (const auto& seat : start.seats) humans += !seat.is_bot;
  EXPECT_EQ(humans, 3);
  ASSERT_EQ(finishes[0].ranks.size(), 4u);
  std::int64_t paid = 0;
  for (const auto& rank : finishes[0].ranks) {
    const bool bot = rank.user_id.rfind("bot:", 0) == 0;
    EXPECT_EQ(rank.prize_paise, rank.rank == 1 && !bot ? start.prize_paise : 0) << rank.user_id;
    paid += rank.prize_paise;
    for (auto& seat : seats_) {
      if (seat->bot->user_id() != rank.user_id) continue;
      EXPECT_EQ(seat->bot->result().rank, rank.rank);
      EXPECT_EQ(seat->bot->result().won * 100, static_cast<double>(rank.prize_paise));
      EXPECT_EQ(seat->bot->result().hand, start.hand_id);
    }
  }
  EXPECT_LE(paid, start.prize_paise);

  // And in the ledger: the three fees out, the prize in, each once, and every player's coins
  // (100 to start with) what their rows say.
  auto db = server::Database::Open(data_dir() / "ludo-server.db");
  ASSERT_TRUE(db.ok()) << db.error().message;
  auto sum = [&](const std::string& title) {
    auto rows = (*db)->Query("SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM ledger WHERE title = ?", {title});
    return std::pair<std::int64_t, std::int64_t>{rows->front().Int(0), rows->front().Int(1)};
  };
  EXPECT_EQ(sum("Game fee " + start.hand_id), (std::pair<std::int64_t, std::int64_t>{3, -3 * 1000}));
  const std::pair<std::int64_t, std::int64_t> prize = paid > 0 ? std::pair<std::int64_t, std::int64_t>{1, paid}
                                                                : std::pair<std::int64_t, std::int64_t>{0, 0};
  EXPECT_EQ(sum("Game prize " + start.hand_id), prize);
  for (auto& seat : seats_) {
    std::int64_t expected = 100 * 100 - 1000;
    for (const auto& rank : finishes[0].ranks)
      if (rank.user_id == seat->bot->user_id()) expected += rank.prize_paise;
    EXPECT_EQ(seat->bot->result().balance * 100, static_cast<double>(expected)) << seat->bot->user_id();
  }
}

}  // namespace
}  // namespace ludo::testing
