#pragma once
// The pictures of the lobby's game-settings screens: option tiles and their lit frame, the
// player-count and mode pictures, pawn-colour swatches, bet rows, the coin and the name badges.
// Registered by the screens when they are built.
namespace ludo::art::lobby::settings {

// "Settings/Tile", "Settings/TileOn", "Settings/Players/<2|3|4>", "Settings/Mode/<classic|quick>",
// "Settings/Swatch/<red|green|yellow|blue>", "Settings/SwatchRing", "Settings/BetRow",
// "Settings/Coin", "Settings/Trophy", "Settings/People". Safe to call more than once.
void RegisterSettingsArt();

}  // namespace ludo::art::lobby::settings
