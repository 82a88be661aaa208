#pragma once
// The pictures every screen shares: the brand logo, buttons, panels, the default avatars and the
// network icon. Registered by the picture registry on first use (static registration objects in a
// static library may be dropped by the linker, a called function cannot).
namespace ludo::art::common {

void RegisterCommonRecipes();

// One per family, called by RegisterCommonRecipes.
void RegisterBrandRecipes();   // "Brand/logo", "Brand/emblem", "Common/Background/*"
void RegisterWidgetRecipes();  // "Common/Button/*", "Common/Panel/*", "Common/Bar/*", "Common/white", "Common/circle"
void RegisterAvatarRecipes();  // "Default/User/*"
void RegisterIconRecipes();    // "network_icon"
void RegisterControlRecipes();  // "checkbox", "radio_button" (and their "_bg"), "icon_arrow", "icon_star", "banner_notfound"

}  // namespace ludo::art::common
