#pragma once
// The built-in pictures the screens ask for by name, as resource paths of the picture registry,
// and the rule that tells a built-in picture from a web address.
#include <optional>
#include <string>
#include <string_view>

#include "records/Enums.h"

namespace ludo::shell {

class BuiltInPictures {
 public:
  static std::string GetNetworkIcon() { return "network_icon"; }
  static std::string GetOopsIcon() { return "oops_icon"; }
  static std::string GetServerDisconnectIcon() { return "disconnect_icon"; }
  static std::string GetToggleIcon(bool on) { return on ? "checkbox" : "checkbox_bg"; }
  static std::string GetRadioIcon(bool on) { return on ? "radio_button" : "radio_button_bg"; }
  static std::string GetArrowIcon() { return "icon_arrow"; }
  static std::string GetStarIcon() { return "icon_star"; }
  static std::string GetHandIcon(bool left) {
    return left ? "GamePlay/hand_icon_left" : "GamePlay/hand_icon_right";
  }
  // Nothing for a colour outside red, green, yellow and blue.
  static std::optional<std::string> GetPawnSprite(int color);
  static std::string GetWinnerRank(int rank) { return "GamePlay/Rank/" + std::to_string(rank); }
  static std::string GetBannerNotFound() { return "banner_notfound"; }
  // A name as the server or a layout writes it, mapped onto the registry's path: the avatars'
  // folder is spelt "default/User/" by the server and "Default/User/" by the registry.
  static std::string GetDefaultImage(std::string_view name);
  // Whether a picture exists under `path` (a recipe or an asset file).
  static bool Exists(std::string_view path);

  // With an avatar name, "Default/User/" and the name up to its first "."; without one, `PicURL`.
  static std::string GetDefaultUserImagePath(std::string_view defaultImageName, std::string_view PicURL);
  // A stored picture value of at most 6 characters names a built-in avatar ("3.png"), a longer
  // one is a web address.
  static bool IsBuiltInPicture(std::string_view PPic) { return PPic.size() <= 6; }
  // Empty: "Flags/default_country"; a web address yields nothing (flags are built in); else
  // "Flags/" and the name up to its first ".".
  static std::optional<std::string> GetCountryFlag(std::string_view name);

  // The display colours of the seats: "#BC1419", "#039543", "#F4D000", "#0F95E4".
  static std::string GetColor(records::PinColor color);
};

}  // namespace ludo::shell
