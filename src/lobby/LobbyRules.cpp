/*
 * Answers the lobby's questions from the arguments alone, without touching the scene or the
 * server. CheckOnlineEntry picks one refusal and RefusalToast turns it into text, while the other
 * two functions prepare the picture source and the balance for display.
 */
#include "lobby/LobbyRules.h"

#include <fmt/format.h>

#include <cmath>

#include "base/Strings.h"
#include "shell/app/BuiltInPictures.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby {

// The order decides what the player is told: a guest on a rooted phone gets Guest, and the same
// guest without internet gets NoInternet.
EntryRefusal CheckOnlineEntry(const EntryFacts& facts) {
  if (!facts.internet) return EntryRefusal::NoInternet;
  if (facts.guest) return EntryRefusal::Guest;
  if (!facts.handheld) return EntryRefusal::NotHandheld;
  if (facts.rooted) return EntryRefusal::Rooted;
  if (!facts.sandboxed) return EntryRefusal::NotSandboxed;
  return EntryRefusal::None;
}

std::string RefusalToast(EntryRefusal refusal) {
  switch (refusal) {
    case EntryRefusal::NoInternet: return shell::Tr("connection.check_internet");
    case EntryRefusal::NotHandheld: return shell::Tr("lobby.only_handheld");
    case EntryRefusal::Rooted: return shell::Tr("lobby.no_rooted");
    case EntryRefusal::NotSandboxed: return shell::Tr("lobby.only_android");
    case EntryRefusal::None:
    case EntryRefusal::Guest: break;
  }
  return {};
}

// The value is trimmed before it is classified, so stray spaces do not count towards its length.
ProfilePicture ProfilePictureOf(std::string_view stored) {
  const std::string value = strings::Trim(stored);
  if (!shell::BuiltInPictures::IsBuiltInPicture(value)) return {false, value};
  // An empty value (a guest, a profile without a picture) shows the first avatar.
  return {true, shell::BuiltInPictures::GetDefaultUserImagePath(value.empty() ? "1" : value, "")};
}

std::string CoinsText(double coins) {
  if (!std::isfinite(coins)) return "0";
  // Rounds to two decimals: 12.504 becomes 1250.4, then 1250, then 12.5.
  const double cents = std::round(coins * 100) / 100;
  // A tiny negative such as -0.001 rounds to negative zero, which compares equal to 0 and is
  // replaced by plain zero.
  return fmt::format("{}", cents == 0 ? 0.0 : cents);  // never "-0"
}

}  // namespace ludo::lobby
