/*
 * Turns a choice of players into a table and seats, then hands them to the game scene through the
 * stored preferences. The scene is loaded last, after both records are stored.
 */
#include "lobby/settings/LocalGameStart.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "table/LocalGameSetup.h"

namespace ludo::lobby::settings {

LocalGame BuildLocalGame(const LocalGameChoice& choice, const std::string& userId) {
  LocalGame game;
  // Any other count leaves seats empty, which StartLocalGame refuses before storing anything.
  const bool seated = choice.players == 2 || choice.players == 4;
  if (choice.computer) {
    game.table = table::ComputerGameTable(choice.players, choice.color);
    if (seated) game.seats = table::ComputerGameSeats(choice.players, userId);
  } else {
    game.table = table::OfflineGameTable(choice.players);
    if (seated) game.seats = table::OfflineGameSeats(choice.players, userId, choice.names);
  }
  return game;
}

std::string UserIdOf(const records::UserProfileModel& profile) {
  // A missing id falls back to the default record's id, then to "1"; trimming comes last and
  // applies to whichever was taken.
  return strings::Trim(profile.UserId.value_or(records::UserProfileModel{}.UserId.value_or("1")));
}

std::string StoredUserId() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  // An unreadable or absent profile counts as a default one, so a game can start without a stored
  // user.
  return UserIdOf(profile && *profile ? **profile : records::UserProfileModel{});
}

Result<void> StartLocalGame(const LocalGame& game, const SettingsServices& services) {
  if (game.seats.empty()) return Fail("nobody is seated at the table");
  if (auto stored = shell::PreferenceManager::SetTableInfo(records::WriteMessage(game.table)); !stored) {
    return stored;
  }
  if (auto stored = shell::PreferenceManager::SetPlayersGameData(records::WriteMessage(game.seats)); !stored) {
    return stored;
  }
  services.SetOfflineMode(true);
  services.LoadScene(kGameScene);
  return {};
}

}  // namespace ludo::lobby::settings
