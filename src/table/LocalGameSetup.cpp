/*
 * Builds the table records and seat lists for games against the computer and for pass-and-play.
 * Table and seat functions share no state, so a caller has to pass the same player count to both.
 * The first seat keeps the caller's user id and the others append a digit to it, so ids differ
 * within a game.
 */
#include "table/LocalGameSetup.h"

#include "base/Unicode.h"
#include "shell/localization/Tr.h"

namespace ludo::table {
namespace {

records::LPlayerData Seat(const std::string& userId, int pos, const std::string& name, const std::string& picture,
                          bool bot) {
  records::LPlayerData p;
  p.UserId = userId;
  p.Pos = pos;
  p.Name = name;
  p.PicUrl = picture;
  p.IsBot = bot;
  return p;
}

std::string NameOr(const std::vector<std::string>& names, size_t index, const std::string& fallback) {
  // Trimming only decides whether the name counts as blank; a usable name is returned with its
  // spaces intact. An index past the end of the list gives the fallback too.
  if (index < names.size() && !unicode::TrimWhiteSpace(names[index]).empty()) return names[index];
  return fallback;
}

records::TableInfoModel PhoneTable(records::GameType type, int players, records::PinColor color) {
  records::TableInfoModel table;
  table.gameType = type;
  table.gameMode = records::GameMode::CLASSIC;
  table.BetAmount = 0;
  table.pinColor = color;
  table.MaxPlayer = players;
  return table;
}

}  // namespace

records::TableInfoModel ComputerGameTable(int players, std::optional<records::PinColor> color) {
  return PhoneTable(records::GameType::COMPUTER, players, color.value_or(records::PinColor::yellow));
}

records::TableInfoModel OfflineGameTable(int players) {
  return PhoneTable(records::GameType::LOCAL, players, records::PinColor::red);
}

std::vector<records::LPlayerData> ComputerGameSeats(int players, const std::string& userId) {
  std::vector<records::LPlayerData> seats{Seat(userId, 0, shell::Tr("game.you"), "1", false)};
  // Two players take positions 0 and 2. Any other count falls through to four seats.
  if (players == 2) {
    seats.push_back(Seat(userId + "2", 2, shell::Tr("game.computer"), "comp_1", true));
    return seats;
  }
  for (int i = 1; i <= 3; ++i) {
    // The id suffix is one more than the position: for user id "7", positions 1 to 3 get "72",
    // "73" and "74".
    seats.push_back(Seat(userId + std::to_string(i + 1), i, shell::Tr("game.computer_numbered", i),
                         "comp_" + std::to_string(i), true));
  }
  return seats;
}

std::vector<records::LPlayerData> OfflineGameSeats(int players, const std::string& userId,
                                                   const std::vector<std::string>& names) {
  std::vector<records::LPlayerData> seats;
  if (players == 2) {
    seats.push_back(Seat(userId, 0, NameOr(names, 0, shell::Tr("game.player_numbered", 1)), "1", false));
    // The second name goes to position 2, so names follow player order here, not board position.
    seats.push_back(
        Seat(userId + "2", 2, NameOr(names, 1, shell::Tr("game.player_numbered", 2)), "2", false));
    return seats;
  }
  for (int i = 0; i < 4; ++i) {
    seats.push_back(Seat(i == 0 ? userId : userId + std::to_string(i + 1), i,
                         NameOr(names, static_cast<size_t>(i), shell::Tr("game.player_numbered", i + 1)),
                         std::to_string(i + 1), false));
  }
  return seats;
}

}  // namespace ludo::table
