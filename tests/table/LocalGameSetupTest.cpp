// The tables and seats stored for games on the phone.
#include <gtest/gtest.h>

#include "table/LocalGameSetup.h"

namespace ludo::table {
namespace {

// A plain copy of the compared fields, so that whole seats can be written as literals and compared
// at once. Rows() fills it by position, so the order of the fields matters.
struct SeatRow {
  std::string UserId, Name;
  int Pos;
  std::string PicUrl;
  bool IsBot;
  bool operator==(const SeatRow&) const = default;
};

std::vector<SeatRow> Rows(const std::vector<records::LPlayerData>& seats) {
  std::vector<SeatRow> rows;
  // The id, name and picture are dereferenced unchecked: every seat passed in must have them set.
  for (const auto& s : seats) rows.push_back({*s.UserId, *s.Name, s.Pos, *s.PicUrl, s.IsBot});
  return rows;
}

TEST(LocalGameSetup, ComputerGamesSeatTheUserFirstAndTheComputersAround) {
  // Two players sit opposite each other at 0 and 2, yet the second id is still U2: ids count the
  // players, not the positions.
  EXPECT_EQ(Rows(ComputerGameSeats(2, "U")),
            (std::vector<SeatRow>{{"U", "You", 0, "1", false}, {"U2", "Computer", 2, "comp_1", true}}));
  EXPECT_EQ(Rows(ComputerGameSeats(4, "U")), (std::vector<SeatRow>{{"U", "You", 0, "1", false},
                                                                    {"U2", "Computer 1", 1, "comp_1", true},
                                                                    {"U3", "Computer 2", 2, "comp_2", true},
                                                                    {"U4", "Computer 3", 3, "comp_3", true}}));
  const auto table = ComputerGameTable(2);
  EXPECT_EQ(table.gameType, records::GameType::COMPUTER);
  EXPECT_EQ(table.pinColor, records::PinColor::yellow);
  EXPECT_EQ(table.MaxPlayer, 2);
  EXPECT_EQ(ComputerGameTable(4, records::PinColor::blue).pinColor, records::PinColor::blue);
}

TEST(LocalGameSetup, PassAndPlayNamesFallBackToDefaultsBySeat) {
  // A name of spaces counts as missing, and so does the fourth, which the list does not hold. The
  // seat at 2 becomes Player3.
  EXPECT_EQ(Rows(OfflineGameSeats(4, "U", {"", "Asha", "   "})),
            (std::vector<SeatRow>{{"U", "Player1", 0, "1", false},
                                  {"U2", "Asha", 1, "2", false},
                                  {"U3", "Player3", 2, "3", false},
                                  {"U4", "Player4", 3, "4", false}}));
  // The picture also follows the count: the player at position 2 gets "2", not "3".
  EXPECT_EQ(Rows(OfflineGameSeats(2, "U", {"Ravi", "Meena"})),
            (std::vector<SeatRow>{{"U", "Ravi", 0, "1", false}, {"U2", "Meena", 2, "2", false}}));
  const auto table = OfflineGameTable(4);
  EXPECT_EQ(table.gameType, records::GameType::LOCAL);
  EXPECT_EQ(table.pinColor, records::PinColor::red);
  EXPECT_EQ(table.MaxPlayer, 4);
}

}  // namespace
}  // namespace ludo::table
