#pragma once
// The match journal on a real store: a database file, its worker (answers run on the worker's
// thread, where the test waits for them) and the journal, with calls that wait for their answer;
// and matches of a few seats to start.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>

#include "server/referee/SqlMatchJournal.h"
#include "server/services/WalletStore.h"
#include "server/store/DatabaseWorker.h"

namespace ludo::testing {

struct Pots {
  std::int64_t deposit = 0, winnings = 0, bonus = 0;
  bool operator==(const Pots&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pots& p) {
  return out << "{deposit " << p.deposit << ", winnings " << p.winnings << ", bonus " << p.bonus << "}";
}

class JournalRig {
 public:
  explicit JournalRig(std::filesystem::path file, std::int64_t now = 1'800'000'000) : file_(std::move(file)), now_(now) {
    auto db = server::Database::Open(file_);
    EXPECT_TRUE(db.ok()) << db.error().message;
    worker_ = std::make_unique<server::DatabaseWorker>(std::move(*db), [](server::DatabaseWorker::Task task) { task(); });
    journal_ = std::make_unique<server::SqlMatchJournal>(
        *worker_, [this] { return now_; },
        [this](const server::MatchStart&) { return room_; });
  }

  server::SqlMatchJournal& journal() { return *journal_; }
  void SetRoom(server::MatchRoom room) { room_ = std::move(room); }

  std::pair<bool, std::vector<std::string>> Start(const server::MatchStart& start) {
    std::promise<std::pair<bool, std::vector<std::string>>> answer;
    journal_->Start(start, [&](bool ok, std::vector<std::string> short_users) {
      answer.set_value({ok, std::move(short_users)});
    });
    return answer.get_future().get();
  }
  // `state` as the referee stores it, with the piece of the log that came since the last save.
  bool Save(const std::string& hand, const nlohmann::json& state, std::size_t log_from = 0, std::string log_added = {}) {
    return Wait([&](auto done) { journal_->Save(hand, Stored(state, log_from, std::move(log_added)), std::move(done)); });
  }
  bool Finish(const server::MatchFinish& finish) {
    return Wait([&](auto done) { journal_->Finish(finish, std::move(done)); });
  }
  bool Refund(const std::string& hand) {
    return Wait([&](auto done) { journal_->Refund(hand, std::move(done)); });
  }

  server::PurchaseOutcome BuyPowerUp(const server::PowerUpPurchase& purchase, const nlohmann::json& state) {
    std::promise<server::PurchaseOutcome> answer;
    journal_->BuyPowerUp(purchase, Stored(state, 0, {}), [&](server::PurchaseOutcome outcome) { answer.set_value(outcome); });
    return answer.get_future().get();
  }

  static server::MatchState Stored(const nlohmann::json& state, std::size_t log_from, std::string log_added) {
    return {state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), log_from, std::move(log_added)};
  }

  // A second connection to the same file, for reading what was stored.
  std::unique_ptr<server::Database> Reader() const {
    auto db = server::Database::Open(file_);
    EXPECT_TRUE(db.ok()) << db.error().message;
    return db ? std::move(*db) : nullptr;
  }
  Pots PotsOf(const std::string& user) const {
    auto db = Reader();
    auto b = server::WalletStore(*db).BalanceOf(user);
    EXPECT_TRUE(b.ok());
    return b ? Pots{b->deposit, b->winnings, b->bonus} : Pots{};
  }
  // Seeds a pot through the ledger, as a credit would.
  void Give(const std::string& user, server::Pot pot, std::int64_t paise) const {
    auto db = Reader();
    auto given = server::WalletStore(*db).Apply({user, pot, paise, "Credit by support", ""}, now_);
    ASSERT_TRUE(given.ok() && given->has_value());
  }

 private:
  template <class Call>
  bool Wait(Call call) {
    std::promise<bool> answer;
    call([&](bool ok) { answer.set_value(ok); });
    return answer.get_future().get();
  }

  std::filesystem::path file_;
  std::int64_t now_;
  server::MatchRoom room_;
  std::unique_ptr<server::DatabaseWorker> worker_;
  std::unique_ptr<server::SqlMatchJournal> journal_;
};

// A public table of the given seats ("bot:..." ids are bots), a fee and a prize in paise.
inline server::MatchStart Match(const std::string& hand, const std::vector<std::string>& users, std::int64_t fee,
                                std::int64_t prize) {
  server::MatchStart m;
  m.hand_id = hand;
  m.lobby_id = "L-" + hand;
  m.room_id = "R-" + hand;
  m.lobby_name = "ONLINE_CLASSIC_" + std::to_string(users.size() == 2 ? 2 : 4) + "_10";
  m.room_name = "ONLINE_CLASSIC_10_" + hand;
  m.game_type = "ONLINE";
  m.game_mode = "CLASSIC";
  m.max_player = users.size() == 2 ? 2 : 4;
  m.fee_paise = fee;
  m.prize_paise = prize;
  m.dice_seed = "00ff" + hand;
  static constexpr int kTwoSeats[] = {0, 2};
  for (std::size_t i = 0; i < users.size(); ++i) {
    const bool bot = users[i].rfind("bot:", 0) == 0;
    m.seats.push_back({users[i], users.size() == 2 ? kTwoSeats[i] : static_cast<int>(i),
                       bot ? "Computer " + std::to_string(i) : "Player " + users[i], bot ? "comp_1" : "", bot});
  }
  return m;
}

}  // namespace ludo::testing
