#pragma once
// The pictures of the leaderboard, the notice, the banner carousel and the headline ticker.
// Registered by the screens when they are built.
namespace ludo::art::lobby::info {

// "Leaderboard/rank_<1|2|3>" (medals), "Leaderboard/Leaderboard_Slide_<1..4>" (row backgrounds:
// gold, silver, bronze, any other place), "Leaderboard/my_rank" (the frame of the player's own
// place), "Leaderboard/prize", "Leaderboard/SampleBanner", "Info/Ticker", "Info/Dot",
// "Info/Loading", "Info/SampleBanner/<n>". Safe to call more than once.
void RegisterInfoArt();

}  // namespace ludo::art::lobby::info
