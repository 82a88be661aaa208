#pragma once
// The pictures of the lobby: the five game entry cards, the bottom bar and its icons, the
// profile card, the coin, the reminder badge and the game's own icon ("app_icon", also what a
// share sends). Registered by the lobby scene when it is built; safe to call more than once.
//
// "Lobby/Entry/<online|onegoti|private|computer|offline>", "Lobby/Icon/<leaderboard|notice|settings|
// share|like|support|withdraw|history|addcoin>", "Lobby/Coin", "Lobby/Badge", "Lobby/Bar",
// "Lobby/Card", "Lobby/Sheet", "app_icon".
namespace ludo::art::lobby {

void RegisterLobbyArt();

}  // namespace ludo::art::lobby
