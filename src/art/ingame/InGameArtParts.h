#pragma once
// The drawing functions behind InGameArt's registrations.
#include <cairo.h>

#include <string>

#include "art/ingame/InGameArt.h"

namespace ludo::art::ingame {

void DrawStockAvatarAt(cairo_t* cr, double w, double h, const std::string& path);

}  // namespace ludo::art::ingame
