// The computer-game and pass-and-play screens: the seats and table stored for the game scene, the
// switch to offline mode and the names typed.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "lobby/settings/LocalGameStart.h"
#include "lobby/settings/PlayOfflineSettingsController.h"
#include "lobby/settings/PlayVsComputerGameSettingsController.h"

namespace ludo::lobby::settings {
namespace {

// A flat copy of a stored seat, so that whole lists can be compared with == and gtest can print
// them when they differ.
struct SeatRow {
  std::string UserId, Name;
  int Pos;
  std::string PicUrl;
  bool IsBot;
  bool operator==(const SeatRow&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const SeatRow& s) {
    return out << s.UserId << "/" << s.Name << "/" << s.Pos << "/" << s.PicUrl << "/" << s.IsBot;
  }
};

class LocalGameSettingsTest : public testing::SettingsFixture {
 protected:
  // Reads back the seats the screen stored, with absent texts turned into empty ones. When nothing
  // was stored the failure is reported and an empty list returned, so the caller's comparison
  // fails without touching a missing value.
  std::vector<SeatRow> Seats() {
    std::vector<SeatRow> rows;
    auto seats = StoredSeats();
    EXPECT_TRUE(seats);
    if (!seats) return rows;
    for (const auto& s : *seats)
      rows.push_back({s.UserId.value_or(""), s.Name.value_or(""), s.Pos, s.PicUrl.value_or(""), s.IsBot});
    return rows;
  }
  // The player's id, which is also the beginning of the computer seats' ids.
  std::string U() const { return Profile().UserId.value_or(""); }
  // Compares the complete records: offline mode switched on once and one scene loaded. A test that
  // starts several games must clear both lists before each start.
  void ExpectStarted() {
    EXPECT_EQ(offline_modes, std::vector<bool>{true});
    EXPECT_EQ(ui->scenes, std::vector<std::string>{"_Game"});
  }
};

TEST_F(LocalGameSettingsTest, StartingAtOnceAgainstTheComputerPlaysYellowAgainstOneOpposite) {
  auto& dialog = Make<PlayVsComputerGameSettingsController>();
  dialog.InitDialog();
  dialog.BtnStart->Press();
  ExpectStarted();
  // The only opponent sits at position 2, across the board. The number added to its id counts
  // seats while Pos is the place at the board: here both are 2, but with four players the seat
  // with suffix 2 is at position 1.
  EXPECT_EQ(Seats(), (std::vector<SeatRow>{{U(), "You", 0, "1", false}, {U() + "2", "Computer", 2, "comp_1", true}}));
  const auto table = StoredTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->gameType, records::GameType::COMPUTER);
  EXPECT_EQ(table->gameMode, records::GameMode::CLASSIC);
  EXPECT_EQ(table->pinColor, records::PinColor::yellow);
  EXPECT_EQ(table->MaxPlayer, 2);
  EXPECT_EQ(table->BetAmount, 0);
}

TEST_F(LocalGameSettingsTest, FourAgainstTheComputerInTheColourChosenWhichTheNextOpeningKeeps) {
  auto& dialog = Make<PlayVsComputerGameSettingsController>();
  dialog.InitDialog();
  dialog.ToggleFourPlayers->SetIsOn(true);
  dialog.ToggleBlue->SetIsOn(true);
  dialog.BtnStart->Press();
  // With several opponents the names are numbered as well, and the positions run from 0 to 3
  // without a gap.
  EXPECT_EQ(Seats(), (std::vector<SeatRow>{{U(), "You", 0, "1", false},
                                           {U() + "2", "Computer 1", 1, "comp_1", true},
                                           {U() + "3", "Computer 2", 2, "comp_2", true},
                                           {U() + "4", "Computer 3", 3, "comp_3", true}}));
  EXPECT_EQ(StoredTable()->pinColor, records::PinColor::blue);
  EXPECT_EQ(StoredTable()->MaxPlayer, 4);

  // The players restart at two; the colour toggle stays where it was and is the colour played.
  dialog.HideDialog();
  dialog.InitDialog();
  EXPECT_TRUE(dialog.ToggleTwoPlayers->IsOn());
  EXPECT_FALSE(dialog.ToggleFourPlayers->IsOn());
  EXPECT_TRUE(dialog.ToggleBlue->IsOn());
  dialog.BtnStart->Press();
  EXPECT_EQ(StoredTable()->pinColor, records::PinColor::blue);
  EXPECT_EQ(StoredTable()->MaxPlayer, 2);
}

TEST_F(LocalGameSettingsTest, PassAndPlayNamesAreTypedOrTheSeatsDefaults) {
  // Two players use the red and yellow rows, so yellow's default name is Player2 there but Player3
  // among four. A name of spaces counts as not typed, and text in the hidden green and blue rows
  // is ignored.
  const struct {
    const char* what;
    bool four;
    std::string red, green, yellow, blue;
    std::vector<std::string> names;
  } cases[] = {
      {"four, only green typed", true, "", "Asha", "", "", {"Player1", "Asha", "Player3", "Player4"}},
      {"two, red of three blanks", false, "   ", "", "Meena", "", {"Player1", "Meena"}},
      {"two, names of hidden rows left out", false, "Ravi", "Hidden", "", "Hidden", {"Ravi", "Player2"}},
      {"four, every name typed", true, "Ravi Kumar", "Asha", "Meena", "Kabir", {"Ravi Kumar", "Asha", "Meena", "Kabir"}},
  };
  auto& dialog = Make<PlayOfflineSettingsController>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One dialog and one fixture serve all rows, and ExpectStarted compares whole lists, so the
    // previous start has to be wiped.
    offline_modes.clear();
    ui->scenes.clear();
    dialog.InitDialog();
    // There is no branch back to two players: the two-player row that follows a four-player one
    // relies on InitDialog to restore them.
    if (c.four) dialog.ToggleFourPlayers->SetIsOn(true);
    dialog.InputFieldRedPlayerName->SetText(c.red);
    dialog.InputFieldGreenPlayerName->SetText(c.green);
    dialog.InputFieldYellowPlayerName->SetText(c.yellow);
    dialog.InputFieldBluePlayerName->SetText(c.blue);
    dialog.BtnStart->Press();
    ExpectStarted();
    std::vector<std::string> names;
    std::vector<int> positions;
    for (const auto& seat : Seats()) {
      names.push_back(seat.Name);
      positions.push_back(seat.Pos);
      EXPECT_FALSE(seat.IsBot);
    }
    EXPECT_EQ(names, c.names);
    // Two players sit opposite each other, at 0 and 2, although they are called first and second.
    EXPECT_EQ(positions, c.four ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{0, 2}));
    const auto table = StoredTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->gameType, records::GameType::LOCAL);
    EXPECT_EQ(table->pinColor, records::PinColor::red);
    EXPECT_EQ(table->MaxPlayer, c.four ? 4 : 2);
    dialog.HideDialog();
    // A hidden screen forgets the names typed.
    EXPECT_EQ(dialog.InputFieldGreenPlayerName->Value(), "");
  }
}

TEST_F(LocalGameSettingsTest, PassAndPlayShowsTheRowsOfTheSeatsTaken) {
  auto& dialog = Make<PlayOfflineSettingsController>();
  dialog.InitDialog();
  // Reads the visibility in the fixed order red, green, yellow, blue, so the first check means
  // that only red and yellow are shown.
  auto shown = [&] {
    std::vector<bool> rows;
    for (auto* row : {dialog.Red, dialog.Green, dialog.Yellow, dialog.Blue}) rows.push_back(row->ActiveSelf());
    return rows;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
  // The yellow row moves up under the red one and is the second player.
  EXPECT_LT(dialog.Yellow->AnchoredPosition().y, dialog.Blue->AnchoredPosition().y);
  EXPECT_EQ(dialog.InputFieldYellowPlayerName->Placeholder(), "Player2");
  dialog.ToggleFourPlayers->SetIsOn(true);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(dialog.InputFieldYellowPlayerName->Placeholder(), "Player3");
  EXPECT_EQ(dialog.InputFieldBluePlayerName->Placeholder(), "Player4");
  // Three players are set by a direct call here. The rows then fill in colour order, so blue is
  // the one left out.
  dialog.ManagePlayers(records::PlayersCount::THREE);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(dialog.tableInfo.MaxPlayer, 3);
}

TEST_F(LocalGameSettingsTest, TheBackKeyClosesTheScreenShownAndNothingStarts) {
  auto& dialog = Make<PlayVsComputerGameSettingsController>();
  dialog.InitDialog();
  // Handle returns true when someone took the key, so the same key tells below whether the closed
  // screen still listens.
  EXPECT_TRUE(input.Handle({engine::InputKind::Back, {}, {}, "", 0}));
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_TRUE(ui->scenes.empty());
  // Closed, it no longer takes the key.
  EXPECT_FALSE(input.Handle({engine::InputKind::Back, {}, {}, "", 0}));
}

TEST(LocalGameStart, NobodySeatedStartsNothing) {
  LocalGameChoice choice;
  // BuildLocalGame seats nobody for this choice of three, which gives an empty game to try
  // starting.
  choice.players = 3;
  const LocalGame game = BuildLocalGame(choice, "U");
  EXPECT_TRUE(game.seats.empty());
  std::vector<std::string> scenes;
  SettingsServices services;
  services.load_scene = [&](const std::string& name) { scenes.push_back(name); };
  // The start must fail before the scene is loaded, or the game scene would open without any
  // seats.
  EXPECT_FALSE(StartLocalGame(game, services).ok());
  EXPECT_TRUE(scenes.empty());
}

}  // namespace
}  // namespace ludo::lobby::settings
