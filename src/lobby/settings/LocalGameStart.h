#pragma once
// The start of a game on the phone, shared by the computer-game and pass-and-play screens and by
// `ludo --play`: the seats built from the choice, the table and the seats stored for the game
// scene, the app switched to offline mode (no connection is watched or reopened meanwhile) and
// "_Game" loaded.
#include <optional>
#include <string>
#include <vector>

#include "lobby/settings/SettingsServices.h"
#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "records/UserRecords.h"
#include "base/Result.h"

namespace ludo::lobby::settings {

struct LocalGameChoice {
  bool computer = true;  // against the computer, else pass-and-play
  int players = 2;       // 2 or 4; any other count seats nobody
  std::optional<records::PinColor> color;  // the computer game's colour (yellow when not chosen)
  // Pass-and-play names in seat order: red, then (four players) green, yellow, blue, or (two)
  // yellow. An empty or blank name is the seat's default ("Player1" ...).
  std::vector<std::string> names;
};

struct LocalGame {
  records::TableInfoModel table;
  std::vector<records::LPlayerData> seats;
};

// The table and seats of a choice for the user `userId`.
LocalGame BuildLocalGame(const LocalGameChoice& choice, const std::string& userId);

// The user's id without surrounding blanks; the stored user's ("1" for a guest, the profile's default).
std::string UserIdOf(const records::UserProfileModel& profile);
std::string StoredUserId();

// Stores the game, goes offline and loads "_Game". When the game cannot be stored nothing
// changes and the error comes back (the scene would read an older game).
Result<void> StartLocalGame(const LocalGame& game, const SettingsServices& services);

}  // namespace ludo::lobby::settings
