// The private table dialog against a real server: the stakes of each seat count and mode, the
// checks before "createpvttable", the table stored for the creator and for a friend with a code,
// and the keypad.
#include <gtest/gtest.h>

#include <sstream>

#include "SettingsFixture.h"
#include "art/lobby/private/PrivateArt.h"
#include "lobby/private/PrivateGameSettingsController.h"
#include "server/admin/AdminCommand.h"
#include "server/store/Database.h"

namespace ludo::lobby::privatetable {
namespace {

class PrivateTableTest : public settings::testing::SettingsFixture {
 protected:
  PrivateGameSettingsController& Open() {
    if (dialog_ == nullptr) {
      art::lobby::settings::RegisterSettingsArt();
      art::lobby::privatetable::RegisterPrivateArt();
      auto screen = std::make_unique<PrivateGameSettingsController>(
          LoadPrivateLayout(layouts), stage.LayerRoot(engine::Layer::Modal), Services());
      dialog_ = screen.get();
      screens.push_back(std::move(screen));
    }
    dialog_->InitDialog();
    return *dialog_;
  }
  // The chips' amounts once the list asked for last (and all before it) has come.
  std::vector<std::int64_t> Chips() {
    EXPECT_NO_FATAL_FAILURE(Settle());
    std::vector<std::int64_t> amounts;
    for (auto* chip : dialog_->ShownChips()) amounts.push_back(chip->Bet());
    return amounts;
  }
  ItemPrivateGameBet* Chip(std::int64_t amount) {
    for (auto* chip : dialog_->ShownChips())
      if (chip->Bet() == amount) return chip;
    return nullptr;
  }
  void CreditOnServer(int coins) {
    std::ostringstream out, err;
    const int done = server::admin::RunAdmin({"admin", "--data-dir", (dir.path() / "server").string(), "credit",
                                              Profile().UserId.value_or(""), std::to_string(coins), "--pot", "deposit",
                                              "--note", "test"},
                                             out, err);
    ASSERT_EQ(done, server::admin::kDone) << err.str();
  }

  PrivateGameSettingsController* dialog_ = nullptr;
};

TEST_F(PrivateTableTest, TheStakeChosenStaysWhenTheSeatsChangeAndGoesOutWithThem) {
  SetCoins(500);
  ASSERT_NO_FATAL_FAILURE(CreditOnServer(500));
  auto& dialog = Open();
  EXPECT_TRUE(dialog.ToggleCreatePrivateGame->IsOn());
  EXPECT_TRUE(dialog.ToggleTwoPlayers->IsOn());
  EXPECT_TRUE(dialog.ToggleClassic->IsOn());
  const std::vector<std::int64_t> stakes = {10, 25, 50, 100, 250, 500};
  EXPECT_EQ(Chips(), stakes) << "no free table among the private stakes";
  ASSERT_NE(Chip(50), nullptr);
  Chip(50)->Chip().SetIsOn(true);
  Chip(25)->Chip().SetIsOn(true);
  Chip(50)->Chip().SetIsOn(true);
  EXPECT_EQ(dialog.tableInfo.BetAmount, 50);

  dialog.ToggleFourPlayers->SetIsOn(true);
  EXPECT_EQ(Chips(), stakes);
  EXPECT_EQ(dialog.tableInfo.MaxPlayer, 4);
  EXPECT_EQ(dialog.tableInfo.BetAmount, 50);
  EXPECT_TRUE(Chip(50)->Chip().IsOn()) << "the stake that goes out is the one shown";

  dialog.BtnCreate->Press();
  ASSERT_TRUE(loop.RunUntil([&] { return !ui->scenes.empty(); })) << ::testing::PrintToString(ui->toasts);
  EXPECT_EQ(ui->scenes, std::vector<std::string>{"_Game"});
  EXPECT_EQ(ui->loaders.back(), "Connecting");
  const auto table = StoredTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->gameType, records::GameType::PRIVATE);
  EXPECT_EQ(table->LobbyName.value_or(""), "PRIVATE");
  EXPECT_EQ(table->RoomName.value_or("").size(), 10u);
  EXPECT_EQ(table->MaxPlayer, 4);
  EXPECT_EQ(table->BetAmount, 50);
  EXPECT_FALSE(table->IsJoinRoom);
  EXPECT_FALSE(table->IsSearchingEnable);

  server.Stop();
  auto db = server::Database::Open(dir.path() / "server" / "ludo-server.db");
  ASSERT_TRUE(db.ok());
  auto rows = (*db)->Query("SELECT code, players, bet_paise FROM private_tables");
  ASSERT_TRUE(rows.ok() && rows->size() == 1u);
  EXPECT_EQ((*rows)[0].Text(0), table->RoomName.value_or(""));
  EXPECT_EQ((*rows)[0].Int(1), 4);
  EXPECT_EQ((*rows)[0].Int(2), 5000);
}

TEST_F(PrivateTableTest, CreateChecksTheStakeAndTheBalanceFirst) {
  SetCoins(30);
  auto& dialog = Open();
  ASSERT_FALSE(Chips().empty());
  dialog.BtnCreate->Press();
  EXPECT_TRUE(Toasted("Please select your bet amount!"));
  Chip(50)->Chip().SetIsOn(true);
  dialog.BtnCreate->Press();
  EXPECT_TRUE(Toasted("Insufficient coin to play game!"));
  // The stored balance covers 25, the server's does not: its refusal, and the dialog stays.
  Chip(25)->Chip().SetIsOn(true);
  ui->loaders.clear();
  dialog.BtnCreate->Press();
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_TRUE(ui->scenes.empty());
  // The request's own loader came and went; no full-screen loader is left over the dialog.
  EXPECT_EQ(ui->loaders, std::vector<std::string>{"data loader"});
  EXPECT_NE(std::find(ui->hidden.begin(), ui->hidden.end(), "data loader"), ui->hidden.end());
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_TRUE(Toasted("Insufficient coin to play game!"));

  // A list with a free stake shows no chip for it.
  dialog.OnResponseGetOnlineGameBetlist({{"a", "0", 0, "0"}, {"b", "18", 10, "0"}});
  EXPECT_EQ(Chips(), (std::vector<std::int64_t>{10}));
}

TEST_F(PrivateTableTest, TheKeypadTakesTenDigitsAndJoinStoresTheTableOfTheCode) {
  auto& dialog = Open();
  dialog.ToggleJoinPrivateGame->SetIsOn(true);  // before the stakes have come
  JoinPrivateTableDialogController& join = dialog.JoinPage();
  ASSERT_TRUE(join.IsShown());
  EXPECT_FALSE(dialog.CreatePage->ActiveSelf());
  struct Step {
    const char* keys;  // digits, C (clear), B (back-space)
    const char* code;
  } steps[] = {
      {"B", ""},                        // back-space on nothing does nothing
      {"12345", "12345"},
      {"BB", "123"},
      {"C", ""},
      {"40719362858", "4071936285"},    // the eleventh digit changes nothing
      {"9", "4071936285"},
      {"B7", "4071936287"},
  };
  for (const Step& step : steps) {
    for (const char* k = step.keys; *k; ++k) {
      if (*k == 'C') join.Btn_Clear->Press();
      else if (*k == 'B') join.Btn_Bck->Press();
      else join.Btn_[static_cast<size_t>(*k - '0')]->Press();
    }
    EXPECT_EQ(join.RoomCode(), step.code) << step.keys;
    EXPECT_EQ(join.TxtCode->Value(), step.code);
  }

  join.BtnJoin->Press();
  EXPECT_EQ(ui->scenes, std::vector<std::string>{"_Game"});
  EXPECT_EQ(ui->loaders.back(), "Connecting");
  const auto table = StoredTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->gameType, records::GameType::PRIVATE);
  EXPECT_TRUE(table->IsJoinRoom);
  EXPECT_EQ(table->RoomName.value_or(""), "4071936287");
  EXPECT_EQ(table->LobbyName.value_or(""), "PRIVATE");
  EXPECT_FALSE(table->LobbyId.has_value());
  EXPECT_FALSE(table->RoomId.has_value());

  // Back on the create page the code is gone, and the stakes that came meanwhile are there; an
  // empty code is not sent off.
  dialog.ToggleCreatePrivateGame->SetIsOn(true);
  EXPECT_FALSE(join.IsShown());
  EXPECT_EQ(join.RoomCode(), "");
  EXPECT_EQ(Chips().size(), 6u);
  dialog.ToggleJoinPrivateGame->SetIsOn(true);
  ui->scenes.clear();
  join.BtnJoin->Press();
  EXPECT_TRUE(ui->scenes.empty());
  EXPECT_TRUE(Toasted("Please enter the room code!"));
}

}  // namespace
}  // namespace ludo::lobby::privatetable
