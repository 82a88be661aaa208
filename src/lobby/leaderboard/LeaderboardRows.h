#pragma once
// What a leaderboard row shows, decided from the server's entry alone: the medal and background
// by rank, the player's picture (built in, or a file on the web server), the masked number.
#include <string>
#include <string_view>

namespace ludo::lobby::leaderboard {

struct RankLook {
  bool medal = false;      // the first three places show a medal instead of the number
  std::string medal_path;  // "Leaderboard/rank_<n>"
  std::string background;  // "Leaderboard/Leaderboard_Slide_<1..4>"
};
RankLook RankLookOf(std::string_view rank);

struct RowPicture {
  bool built_in = false;
  std::string source;  // a picture path, or an address to download
};
// A value shorter than 3 characters names a built-in picture; a full http(s) address is loaded as
// it is; a plain file name comes from `base_url` + "uploads/profile/". Anything else (a path, an
// empty value, a file name without a web server to ask) shows the first built-in picture.
RowPicture RowPictureOf(std::string_view pic, std::string_view base_url);

// The first 8 characters followed by "**"; a shorter number is masked whole.
std::string MaskedMobile(std::string_view mobile);

// Whether an address may be handed to the browser: http or https with a host.
bool IsWebAddress(std::string_view url);

}  // namespace ludo::lobby::leaderboard
