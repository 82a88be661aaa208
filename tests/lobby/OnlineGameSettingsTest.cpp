// The online and one-pawn table choosers against a real server: which lobby each opening asks
// for, one request per switch, the bet list as listed, the balance check and the table stored.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "lobby/settings/OnlineGameSettingsController.h"
#include "lobby/settings/OnlineTableChoice.h"

namespace ludo::lobby::settings {
namespace {

using records::GameMode;

// Each test opens its own dialog with Open, waits with WaitForBets until the server's list is
// shown, and only then counts requests or reads toggles, rows and the stored table.
class OnlineGameSettingsTest : public testing::SettingsFixture {
 protected:
  // The mode goes in at construction and InitDialog then opens the dialog and asks for the first
  // bet list; its answer has not come yet when this returns.
  OnlineGameSettingsController& Open(GameMode mode) {
    auto& dialog = Make<OnlineGameSettingsController>(mode);
    dialog.InitDialog();
    return dialog;
  }
  // Waits for the bet list asked for last and everything sent before it.
  void WaitForBets(OnlineGameSettingsController& dialog, const std::string& lobby) {
    // An ASSERT in a helper leaves only the helper, so the tests wrap each call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(loop.RunUntil([&] {
      // The count is tested before front(), which needs a bet in the list. rfind from position 0
      // matches only a prefix, and the added underscore keeps "ONLINE_CLASSIC_2" from accepting a
      // longer number such as "ONLINE_CLASSIC_25".
      return dialog.ShownBetCount() > 0 && dialog.itemList.front().BetId.value_or("").rfind(lobby + "_", 0) == 0;
    })) << lobby;
    // A surplus request could still be under way when the right list shows; settling lets its
    // answer be counted too.
    ASSERT_NO_FATAL_FAILURE(Settle());
  }
  // Counts answers that have come, not requests sent, so the number means something only after a
  // wait.
  size_t BetRequests() const { return Answers("getonlinegamebetlist"); }
};

TEST_F(OnlineGameSettingsTest, EachDialogFirstAsksForItsModeOfTwoPlayers) {
  const struct {
    GameMode mode;
    const char* lobby;
  } cases[] = {{GameMode::CLASSIC, "ONLINE_CLASSIC_2"}, {GameMode::QUICK, "ONLINE_QUICK_2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lobby);
    // Starts the count afresh for each mode; otherwise the second pass would find two answers
    // where one is expected.
    answers.clear();
    auto& dialog = Open(c.mode);
    ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, c.lobby));
    EXPECT_EQ(BetRequests(), 1u);
    EXPECT_EQ(dialog.ToggleClassic->IsOn(), c.mode == GameMode::CLASSIC);
    EXPECT_EQ(dialog.ToggleOneGoti->IsOn(), c.mode == GameMode::QUICK);
    EXPECT_TRUE(dialog.ToggleTwoPlayers->IsOn());
    EXPECT_EQ(dialog.tableInfo.MaxPlayer, 2);
    dialog.HideDialog();
  }
}

TEST_F(OnlineGameSettingsTest, EverySwitchAsksOnceAndAReopeningOnlyForItsFirstList) {
  auto& dialog = Open(GameMode::CLASSIC);
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_CLASSIC_2"));
  // The counts below are running totals from this first request: 2 after the players, 3 after the
  // mode, 4 after the reopening.
  ASSERT_EQ(BetRequests(), 1u);

  // Two to four: the two-player toggle switching off asks for nothing.
  dialog.ToggleFourPlayers->SetIsOn(true);
  // One tap changes two toggles, since the group switches the old one off; the total of 2 below
  // proves that only the one switched on sends a request.
  EXPECT_FALSE(dialog.ToggleTwoPlayers->IsOn());
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_CLASSIC_4"));
  EXPECT_EQ(BetRequests(), 2u);

  // The mode keeps the player count; a colour asks for nothing.
  dialog.ToggleOneGoti->SetIsOn(true);
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_QUICK_4"));
  dialog.ToggleGreen->SetIsOn(true);
  // No new list can be waited for after a colour, so settling gives an unwanted request the time
  // to show up in the count.
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(BetRequests(), 3u);
  EXPECT_EQ(dialog.tableInfo.pinColor, records::PinColor::green);

  // Hidden and opened again: the reset sends nothing of its own, the opening asks once.
  dialog.HideDialog();
  // The dialog was left at QUICK for four players. Asking for "ONLINE_CLASSIC_2" shows that
  // opening goes back both to the mode given at construction and to two players.
  dialog.InitDialog();
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_CLASSIC_2"));
  EXPECT_EQ(BetRequests(), 4u);
  EXPECT_TRUE(dialog.ToggleTwoPlayers->IsOn());
  EXPECT_FALSE(dialog.ToggleFourPlayers->IsOn());
  // The colour toggle kept its place, and the table plays the colour it shows.
  EXPECT_TRUE(dialog.ToggleGreen->IsOn());
  EXPECT_EQ(dialog.tableInfo.pinColor, records::PinColor::green);
}

TEST_F(OnlineGameSettingsTest, ChoosingQuickForThreeAtTwentyFiveStoresThatTable) {
  // The balance has to cover the stake of 25, or the tap on the row would be refused before a
  // table is stored.
  SetCoins(100);
  auto& dialog = Open(GameMode::CLASSIC);
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_CLASSIC_2"));
  dialog.ToggleOneGoti->SetIsOn(true);
  // No wait separates the two switches, so a list for QUICK with two players may come in between;
  // waiting for "ONLINE_QUICK_3" below keeps the test from tapping a row of that one.
  dialog.ToggleThreePlayers->SetIsOn(true);
  dialog.ToggleBlue->SetIsOn(true);
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_QUICK_3"));
  ItemBet* row = nullptr;
  for (size_t i = 0; i < dialog.ShownBetCount(); ++i) {
    // Finds the row by its stake and not by its place, so the server's other stakes do not matter.
    // ShownRow may give null and is checked before Bet() is read.
    if (dialog.ShownRow(i) != nullptr && dialog.ShownRow(i)->Bet().BetAmt == 25) row = dialog.ShownRow(i);
  }
  ASSERT_NE(row, nullptr);
  row->Row().Press();

  // The loop is not run after the tap, so the loader, the scene and the stored table must all be
  // there when Press returns.
  ASSERT_FALSE(ui->loaders.empty());
  EXPECT_EQ(ui->loaders.back(), "Connecting");
  EXPECT_EQ(ui->scenes, std::vector<std::string>{"_Game"});
  const auto table = StoredTable();
  ASSERT_TRUE(table);
  // The lobby name carries mode, players and stake, while the room name leaves the players out: 3
  // appears in "ONLINE_QUICK_3_25" but not in "ONLINE_QUICK_25".
  EXPECT_EQ(table->LobbyName.value_or(""), "ONLINE_QUICK_3_25");
  EXPECT_EQ(table->RoomName.value_or(""), "ONLINE_QUICK_25");
  EXPECT_EQ(table->gameType, records::GameType::ONLINE);
  EXPECT_EQ(table->gameMode, GameMode::QUICK);
  EXPECT_EQ(table->MaxPlayer, 3);
  EXPECT_EQ(table->BetAmount, 25);
  EXPECT_EQ(table->pinColor, records::PinColor::blue);
  EXPECT_TRUE(table->IsSearchingEnable);
  EXPECT_FALSE(table->IsJoinRoom);
  EXPECT_FALSE(table->LobbyId.has_value());
  EXPECT_FALSE(table->RoomId.has_value());
}

TEST_F(OnlineGameSettingsTest, BackRefreshesTheLobbysCountsAndALateListStaysEmpty) {
  auto& dialog = Open(GameMode::CLASSIC);
  // Pressed without running the loop first, so the answer to the opening's request is still to
  // come when the dialog goes.
  dialog.BtnBack->Press();
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_NE(std::find(ui->hidden.begin(), ui->hidden.end(), "data loader"), ui->hidden.end());
  // The list asked for at the opening comes after the dialog went: nothing is listed.
  ASSERT_TRUE(loop.RunUntil([&] { return Answers("getonlinegamebetlist") == 1 && Answers("getonlineplayers") == 1; }));
  // Checked only after both answers have come; an earlier look would find an empty list in any
  // case and prove nothing.
  EXPECT_EQ(dialog.ShownBetCount(), 0u);
  EXPECT_EQ(dialog.ContentBet->RowCount(), 0);
}

TEST_F(OnlineGameSettingsTest, TheStoredAdvertisementShowsShortlyAfterOpeningOnce) {
  records::AdModel ad;
  ad.AdUrl = "https://ads.example.org/banner.png";
  // Stored before the dialog opens, so that the advertisement is there when the delay runs out.
  ASSERT_TRUE(shell::PreferenceManager::SetAdData(records::WriteMessage(ad)).ok());
  auto& dialog = Open(GameMode::QUICK);
  EXPECT_TRUE(pictures.empty());
  // The test moves the scheduler's time itself, a little past the delay, so nothing depends on
  // real time.
  scheduler.Advance(OnlineGameSettingsController::kAdDelay + 0.05);
  EXPECT_EQ(pictures, std::vector<std::string>{"https://ads.example.org/banner.png"});
  EXPECT_TRUE(dialog.ImgAdvertisement->ActiveSelf());
  auto stored = shell::PreferenceManager::GetAdData();
  ASSERT_TRUE(stored);
  // Showing the picture also takes its address out of the preferences, which is why a later
  // opening has none to show.
  EXPECT_FALSE(stored->AdUrl.has_value());
}

// Stakes as a server may list them: out of order, a free table, two of one amount.
class ListedBetsTest : public OnlineGameSettingsTest {
 protected:
  // Once sorted, these stakes give row 0 the free table, rows 1 and 2 ten coins and row 3 fifty;
  // the tests below rely on these places.
  void Configure(server::ServerOptions& options) override { options.settings.tables.bet_amounts = {50, 10, 0, 10}; }

  // Taps a row and says whether the game was asked for.
  bool Choose(OnlineGameSettingsController& dialog, size_t row) {
    // Emptied before each tap, so that the scenes and toasts found afterwards belong to this tap
    // alone.
    ui->scenes.clear();
    ui->toasts.clear();
    dialog.ShownRow(row)->Row().Press();
    return ui->scenes == std::vector<std::string>{"_Game"};
  }
};

TEST_F(ListedBetsTest, BetsAreListedByEntryFeeWithTheFreeTableFirst) {
  auto& dialog = Open(GameMode::CLASSIC);
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_CLASSIC_2"));
  // Two stakes of 10 remain two rows; they are not merged. The assertion also guards the fixed row
  // numbers used below.
  ASSERT_EQ(dialog.ShownBetCount(), 4u);
  std::vector<std::string> entries, prizes, players;
  for (size_t i = 0; i < 4; ++i) {
    ItemBet* row = dialog.ShownRow(i);
    ASSERT_NE(row, nullptr);
    entries.push_back(row->TxtBetAmount->Value());
    prizes.push_back(row->TxtWinAmount->Value());
    players.push_back(row->TxtOnlinePlayers->Value());
    EXPECT_EQ(row->Row().Tint(), row->NormalColor) << "nobody plays at these stakes yet";
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"Free", "Entry: 10", "Entry: 10", "Entry: 50"}));
  EXPECT_EQ(prizes.front(), "0");
  // The expected prize is taken from the dialog's own sorted list, whose order must match the
  // rows, and is not worked out here.
  EXPECT_EQ(prizes[1], dialog.LocalBetList[1].WinAmt.value_or("?"));
  EXPECT_EQ(players, std::vector<std::string>(4, "Players: 0"));
}

TEST_F(ListedBetsTest, TheBalanceMustCoverTheEntryFee) {
  auto& dialog = Open(GameMode::CLASSIC);
  ASSERT_NO_FATAL_FAILURE(WaitForBets(dialog, "ONLINE_CLASSIC_2"));
  const struct {
    double coins;
    size_t row;  // 0 free, 1 and 2 ten coins, 3 fifty
    bool plays;
  } cases[] = {{5, 0, true}, {5, 1, false}, {10, 1, true}, {10, 3, false}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.coins << " coins, row " << c.row);
    // The balance changes while the same list stays open, so the check has to read it at the tap
    // and not at the opening.
    SetCoins(c.coins);
    EXPECT_EQ(Choose(dialog, c.row), c.plays);
    EXPECT_EQ(Toasted("Insufficient coin to play game!"), !c.plays);
  }
}

TEST(OnlineTableChoice, TheTableTakenAtABetIsNamedByKindPlayersAndStake) {
  const struct {
    GameMode mode;
    int players;
    int64_t stake;
    const char *lobby, *room;
  } cases[] = {{GameMode::QUICK, 3, 25, "ONLINE_QUICK_3_25", "ONLINE_QUICK_25"},
               {GameMode::CLASSIC, 2, 10, "ONLINE_CLASSIC_2_10", "ONLINE_CLASSIC_10"},
               {GameMode::CLASSIC, 4, 0, "ONLINE_CLASSIC_4_0", "ONLINE_CLASSIC_0"}};
  for (const auto& c : cases) {
    // Made as CLASSIC in every case, even where QUICK is expected: the names must follow the mode
    // given to TableAtBet.
    records::TableInfoModel table = NewOnlineTable(GameMode::CLASSIC);
    table.MaxPlayer = c.players;
    records::OnlineGameBetResModel bet;
    bet.BetAmt = c.stake;
    const auto taken = TableAtBet(table, c.mode, bet);
    EXPECT_EQ(taken.LobbyName.value_or(""), c.lobby);
    EXPECT_EQ(taken.RoomName.value_or(""), c.room);
  }
  // The name used to ask for a list ends with the players, as no stake has been chosen yet.
  EXPECT_EQ(BetListLobbyName(records::GameType::ONLINE, GameMode::QUICK, 4), "ONLINE_QUICK_4");
}

TEST(OnlineTableChoice, OnlyAWholePositiveCountLightsARow) {
  const struct {
    const char* online;
    bool lit;
  } cases[] = {{"3", true}, {"0", false}, {"", false}, {"2.5", false}, {"-1", false}, {" 4 ", true}};
  for (const auto& c : cases) {
    records::OnlineGameBetResModel bet;
    bet.OnlinePlayer = c.online;
    EXPECT_EQ(HasPlayersOnline(bet), c.lit) << "'" << c.online << "'";
  }
}

}  // namespace
}  // namespace ludo::lobby::settings
