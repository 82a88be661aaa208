/*
 * Maps game values and server-sent names to built-in picture paths and colours. The functions keep
 * no state of their own and mostly just build text, so a returned path need not exist; Exists is
 * the one that asks the art registry.
 */
#include "shell/app/BuiltInPictures.h"

#include "art/Art.h"
#include "art/dialogs/DialogRecipes.h"
#include "art/table/TableArt.h"
#include "base/Strings.h"

namespace ludo::shell {
namespace {

// Without a dot, find gives npos and the whole name is kept; "a.b.png" gives "a".
std::string_view UpToFirstDot(std::string_view name) { return name.substr(0, name.find('.')); }

}  // namespace

std::optional<std::string> BuiltInPictures::GetPawnSprite(int color) {
  switch (color) {
    case 0:
      return "GamePlay/pawn_red";
    case 1:
      return "GamePlay/pawn_green";
    case 2:
      return "GamePlay/pawn_yellow";
    case 3:
      return "GamePlay/pawn_blue";
    default:
      return std::nullopt;
  }
}

std::string BuiltInPictures::GetDefaultImage(std::string_view name) {
  static constexpr std::string_view kServerAvatars = "default/User/";
  // Only the prefix's case changes: "default/User/3.png" becomes "Default/User/3.png", extension
  // included.
  if (strings::StartsWith(name, kServerAvatars))
    return "Default/User/" + std::string(name.substr(kServerAvatars.size()));
  return std::string(name);
}

bool BuiltInPictures::Exists(std::string_view path) {
  if (path.empty()) return false;
  // The dialog icons and the table's pictures are among the names handed out here; they
  // register on first use.
  art::dialogs::RegisterDialogRecipes();
  art::table::RegisterTableArt();
  const std::string name = GetDefaultImage(path);
  // A name the registry does not find still counts if it renders, tried at 1 by 1.
  return art::Find(name) != nullptr || art::Render(name, 1, 1).has_value();
}

std::string BuiltInPictures::GetDefaultUserImagePath(std::string_view defaultImageName,
                                                     std::string_view PicURL) {
  // The picture URL is used only when no default image is named.
  if (defaultImageName.empty()) return std::string(PicURL);
  return "Default/User/" + std::string(UpToFirstDot(defaultImageName));
}

std::optional<std::string> BuiltInPictures::GetCountryFlag(std::string_view name) {
  if (name.empty()) return std::string("Flags/default_country");
  // A web address has no built-in flag, so the caller gets nullopt; "in.png" gives "Flags/in".
  if (strings::StartsWith(strings::ToLower(name), "http")) return std::nullopt;
  return "Flags/" + std::string(UpToFirstDot(name));
}

std::string BuiltInPictures::GetColor(records::PinColor color) {
  switch (color) {
    case records::PinColor::red:
      return "#BC1419";
    case records::PinColor::green:
      return "#039543";
    case records::PinColor::yellow:
      return "#F4D000";
    case records::PinColor::blue:
      return "#0F95E4";
  }
  // Reached only by a value outside the four named colours.
  return "#FFFFFF";
}

}  // namespace ludo::shell
